// The kernel's way from the payload to its first instruction.
#include <set>

#include "tests/boot/boot_test.h"

namespace quarn::emulator {
namespace {

// The double space, the quotes and the dashes must reach /chosen/bootargs unchanged.
const std::string LINE = R"(root=/dev/vda  name="a b" -- x)";

TEST_F(Boot, PlainlyOnEdk2) {
  boot({.command_line = LINE});
  EXPECT_EQ(reported("/chosen/bootargs"), '"' + LINE + '"');
  EXPECT_THAT(reported("entered"), testing::EndsWith("in EL1"));
  for (const char* table : {"initrd table", "event log table", "display table"}) {
    EXPECT_EQ(reported(table), "none");
  }
  // At the default level the stub prints only warnings and errors, so its silence means that there
  // were none.
  EXPECT_FALSE(shows("EFI stub"));
}

TEST_F(Boot, ProtectedOnStrictEdk2AtEl2) {
  boot({.firmware = "edk2-strict", .command_line = LINE, .qemu_options = {"-M", "virtualization=on"}});
  EXPECT_EQ(reported("/chosen/bootargs"), '"' + LINE + '"');
  EXPECT_THAT(reported("entered"), testing::EndsWith("in EL2"));
  EXPECT_EQ(reported("code"), "read-only, executable");
  EXPECT_EQ(reported("data"), "writable, not executable");
  EXPECT_FALSE(shows("EFI stub"));
}

TEST_F(Boot, PlainlyOnUBoot) {
  boot({.firmware = "u-boot", .command_line = LINE});
  EXPECT_EQ(reported("/chosen/bootargs"), '"' + LINE + '"');
  EXPECT_FALSE(shows("EFI stub"));
}

TEST_F(Boot, AtARandomAddressWithSeeds) {
  // Two of some 14,000 slots may well be the same; three will not be.
  std::set<std::string> addresses;
  // Stops as soon as two addresses differ, which is usually after the second boot.
  for (int tries = 0; tries < 3 && addresses.size() < 2; ++tries) {
    boot({.qemu_options = RANDOM_DEVICE});
    addresses.insert(reported("entered"));
    EXPECT_EQ(number_after("at ", reported("entered")) % 0x10000, 0U);
    EXPECT_NE(reported("/chosen/kaslr-seed"), "not reported");
    EXPECT_EQ(reported("random seed table"), "32 bytes");
  }
  EXPECT_EQ(addresses.size(), 2U);
}

TEST_F(Boot, AtAFixedAddressWithNokaslrAndTellsAllWhenAsked) {
  const machine machine{.command_line = "nokaslr efi=debug", .qemu_options = RANDOM_DEVICE};
  boot(machine);
  const std::string entered = reported("entered");
  boot(machine);
  EXPECT_EQ(reported("entered"), entered);
  // Without randomisation the kernel sits on a 2 MiB boundary, where a random address is only sure
  // of 64 KiB.
  EXPECT_EQ(number_after("at ", entered) % 0x200000, 0U);
  EXPECT_EQ(reported("/chosen/kaslr-seed"), "not reported");
  EXPECT_THAT(all_reported("EFI stub"),
              testing::ElementsAre("Decompressing Quarn Kernel...", "KASLR disabled on kernel command line",
                                   "Generating empty DTB", "Exiting boot services..."));
}

TEST_F(Boot, NotWithADamagedPayload) {
  const std::string image = read_file(DEMO_IMAGE);
  // The four bytes at offset 8 of the image say where the payload starts.
  const size_t payload = read_unaligned<uint32_t>(&image[8]);
  // The first change turns the frame's magic into that of an old format, whose decoder we do not carry.
  for (const auto& [offset, flipped_bits] : {std::pair{payload, 0x0F}, {payload + 1000, 0x01}}) {
    // Each round damages a fresh copy, so the two changes never add up.
    std::string damaged = image;
    // A zstd frame starts with the byte 0x28, which the first change makes 0x27. The second flips
    // one bit 1000 bytes into the frame.
    damaged[offset] = static_cast<char>(damaged[offset] ^ flipped_bits);
    write_file(folder / "damaged.efi", damaged);
    start({.image = folder / "damaged.efi"}, ending::back_in_firmware);
    EXPECT_TRUE(shows("EFI stub: ERROR: ZSTD-decompression failed with status "));
  }
}

TEST_F(Boot, WithAWitnessThatNoticesDamage) {
  // The other tests rely on what the kernel says of itself, so this shows that both of its checks
  // can fail. The four added bytes land where it expects zeros, and the byte at 0xFFFF is one of
  // its own.
  std::string kernel = read_file(DEMO_KERNEL) + "tail";
  kernel[0xFFFF] = 1;
  write_file(folder / "kernel", kernel);
  run({SOURCE_FOLDER / "scripts/make-image", "kernel", "image.efi"}, folder.get());
  // Uses start() because boot() would expect both reports to say intact.
  start({.image = folder / "image.efi"}, ending::powered_off);
  EXPECT_EQ(reported("own bytes"), "DAMAGED");
  EXPECT_EQ(reported("zero tail"), "DAMAGED");
}

TEST_F(Boot, WithAVirtualMapOnlyOnAListedProcessor) {
  for (const bool listed : {false, true}) {
    boot({.qemu_options = {"-smbios", "type=4,version="s + (listed ? "eMAG" : "Other")}});
    // The system table points at the virtual address only if the firmware has been given the map.
    std::vector<std::string> places = all_reported("runtime region");
    // The checks below read the first element, so an empty list has to end the test here.
    ASSERT_FALSE(places.empty());
    // Comparing with `listed` tests both directions: the first region must be at 0x20000000 on the
    // listed processor and must not be there on the other.
    EXPECT_EQ(number_after("virtual ", places[0]) == 0x20000000, listed);
    places.push_back(reported("runtime services"));
    for (const std::string& place : places) {
      // With an empty lead, number_after() takes the first hexadecimal number of the line, which
      // is compared with the one behind "virtual". They may differ only if a map was made.
      EXPECT_EQ(number_after("virtual ", place) != number_after("", place), listed) << place;
    }
  }
}

}  // namespace
}  // namespace quarn::emulator
