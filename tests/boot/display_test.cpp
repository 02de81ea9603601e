/*
 * Boots the demo kernel with a ramfb display and checks which mode the video=efifb: option leaves
 * for the kernel, as told by its display table.
 */
#include "tests/boot/boot_test.h"

namespace quarn::emulator {
namespace {

// It has the modes 640x480, 800x600 and 1024x768, and starts in the second.
const command DISPLAY{"-device", "ramfb"};

TEST_F(Boot, InTheVideoModeAskedFor) {
  boot({.command_line = "video=efifb:640x480", .qemu_options = DISPLAY});
  EXPECT_EQ(reported("display table"),
            "640x480, 32 bits per pixel, 2560 bytes per line, kind 0x70, capabilities 0x1, one 1");
  // 640 pixels of 4 bytes make 2560 bytes per line, and 480 such lines make 1228800.
  EXPECT_THAT(reported("display frame buffer"), testing::StartsWith("1228800 bytes at 0x"));
  EXPECT_EQ(reported("display colours"), "red 8@16, green 8@8, blue 8@0, reserved 8@24");

  boot({.command_line = "video=efifb:auto", .qemu_options = DISPLAY});
  EXPECT_THAT(reported("display table"), testing::StartsWith("1024x768, 32 bits per pixel, 4096 bytes"));
}

TEST_F(Boot, AfterListingTheVideoModesAndGettingAKey) {
  // The reply answers the prompt after the list. No mode is chosen, so the current one, marked
  // with a star, stays.
  boot({.command_line = "video=efifb:list", .qemu_options = DISPLAY, .replies = {{"Press any key", "k"}}});
  EXPECT_TRUE(shows("Resolution 640x480-bgr\n"));
  EXPECT_TRUE(shows("* : Resolution 800x600-bgr\n"));
  EXPECT_THAT(reported("display table"), testing::StartsWith("800x600,"));
}

}  // namespace
}  // namespace quarn::emulator
