/*
 * Boots the demo kernel and reads from its console which device tree it was given: an empty one
 * made by the stub, the firmware's own, or one named with dtb=. The shared boot() already checks
 * that the kernel arrived whole and powered off, so the tests add only what concerns the tree.
 */
#include "tests/boot/boot_test.h"

namespace quarn::emulator {
namespace {

constexpr char COMPILE[] = "dtc -I dts -O dtb";
constexpr char TREE[] = R"(/dts-v1/; /memreserve/ 0x50000000 0x1000; / { model = "from a file"; };)";

TEST_F(Boot, WithAnEmptyTreeOrTheFirmwares) {
  boot({.command_line = "efi=debug"});
  EXPECT_TRUE(shows("EFI stub: Generating empty DTB\n"));
  EXPECT_EQ(reported("/#address-cells"), "0x00000002");
  EXPECT_EQ(reported("/compatible"), "not reported");

  boot({.command_line = "efi=debug", .qemu_options = {"-M", "acpi=off"}});
  // With ACPI off the firmware publishes a tree as a configuration table, and the stub takes it
  // instead of making one.
  EXPECT_TRUE(shows("EFI stub: Using DTB from configuration table\n"));
  EXPECT_THAT(reported("/compatible"), HasSubstr("virt"));
}

TEST_F(Boot, WithATreeFromAFileAfterFailingToFindAnother) {
  for (const char* firmware : {"edk2", "u-boot"}) {
    boot({.firmware = firmware,
          .command_line = "dtb=missing.dtb",
          .files = {{"trees/board.dtb", through(COMPILE, TREE)}},
          .second_command_line = "dtb=/trees/board.dtb"});
    EXPECT_THAT(
        all_reported("EFI stub"),
        testing::ElementsAre("ERROR: Failed to open file: missing.dtb", "ERROR: Failed to load device tree!",
                             "ERROR: Failed to update FDT and exit boot services"));
    EXPECT_EQ(reported("/model"), "\"from a file\"");
    // TREE reserves 0x1000 bytes at 0x50000000, yet the kernel must find no reservation left in
    // it.
    EXPECT_THAT(reported("device tree"), testing::EndsWith(" 0 memory reservations"));
  }
}

TEST_F(Boot, SignedUnderSecureBootWithoutTheTreeFile) {
  boot({.firmware = "edk2-secure", .command_line = "dtb=board.dtb"});
  EXPECT_THAT(all_reported("EFI stub"), testing::ElementsAre("ERROR: Ignoring DTB from command line."));
}

}  // namespace
}  // namespace quarn::emulator
