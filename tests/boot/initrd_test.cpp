// The initrd, and the record that a TPM keeps of it.
#include <thread>

#include "tests/boot/boot_test.h"

namespace quarn::emulator {
namespace {

const std::string INITRD = sim::noise(200'001);
// cksum prints the checksum before the byte count, and awk turns them round to match the kernel's
// report. The closing comma keeps a longer checksum with the same first digits from passing.
constexpr char SUMMARISE[] = R"(cksum | awk '{ printf "%s bytes, cksum %s,", $2, $1 }')";

TEST_F(Boot, WithTheBootManagersInitrdUnlessRefused) {
  boot({.initrd = INITRD});
  EXPECT_THAT(reported("initrd table"), testing::StartsWith(through(SUMMARISE, INITRD)));
  boot({.command_line = "noinitrd", .initrd = INITRD});
  EXPECT_EQ(reported("initrd table"), "none");
}

TEST_F(Boot, WithAnInitrdJoinedFromFiles) {
  // The two-byte part holds bytes 65,535 and 65,536, so it straddles the 64 KiB boundary. Joined
  // in command-line order, with nothing from the empty file, the parts give INITRD again.
  const file_set files{{"a", INITRD.substr(0, 65'535)},
                       {"empty", ""},
                       {"more/b", INITRD.substr(65'535, 2)},
                       {"c", INITRD.substr(65'537)}};
  for (const char* firmware : {"edk2", "u-boot"}) {
    boot({.firmware = firmware,
          .command_line = R"(initrd=a initrd=empty initrd=\more\b initrd=/c)",
          .files = files});
    EXPECT_THAT(reported("initrd table"), testing::StartsWith(through(SUMMARISE, INITRD)));
  }
}

TEST_F(Boot, WithoutAnInitrdIfOneOfItsFilesIsMissing) {
  boot({.command_line = "initrd=a initrd=missing", .files = {{"a", INITRD}}});
  EXPECT_THAT(all_reported("EFI stub"),
              testing::ElementsAre("ERROR: Failed to open file: missing",
                                   "ERROR: Failed to load initrd: 0x800000000000000e"));
  // One missing file costs the whole initrd, although the first could be read, but the kernel
  // still boots.
  EXPECT_EQ(reported("initrd table"), "none");
}

TEST_F(Boot, MeasuredByATpm) {
  const path socket = folder / "tpm.socket";
  const process tpm(
      {"swtpm", "socket", "--tpm2", "--tpmstate", "dir=.", "--ctrl", "type=unixio,path=tpm.socket"},
      folder.get());
  // swtpm creates the socket some time after it starts, and QEMU needs it to connect. The wait
  // ends after about 20 seconds even if no socket has appeared.
  for (int tries = 0; tries < 1000 && !exists(socket); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  boot({.firmware = "edk2-strict",
        .command_line = "measured",
        .initrd = INITRD,
        .qemu_options = {"-chardev", "socket,id=link,path=" + socket.string(), "-tpmdev",
                         "emulator,id=tpm,chardev=link", "-device", "tpm-tis-device,tpmdev=tpm"}});

  // sha256sum prints 64 hexadecimal digits and then a file name, which is cut off.
  const auto sha256 = [&](const std::string& bytes) { return through("sha256sum", bytes).substr(0, 64); };
  EXPECT_THAT(reported("event log table"), testing::StartsWith("format 2, "));
  EXPECT_EQ(reported("event log"), "parses to its last byte");
  // The digest covers the load options as UTF-16 with their terminating zero, while the initrd's
  // below covers just its bytes.
  EXPECT_THAT(all_reported("logged event"),
              testing::ElementsAre(R"(PCR 9, tag 0x8f3b22ed, "LOADED_IMAGE::LoadOptions", SHA-256 )" +
                                   sha256(sim::utf16(u"measured initrd=initrd") + sim::u16(0))));
  EXPECT_EQ(reported("next final event"),
            R"(PCR 9, tag 0x8f3b22ec, "Quarn initrd", SHA-256 )" + sha256(INITRD));
}

}  // namespace
}  // namespace quarn::emulator
