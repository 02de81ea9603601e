/*
 * Checks which graphics device and mode the image picks, how the video= option steers that, and
 * the display record that results. Most tests set up a simulator and call configure, which parses
 * the options before it fills a record, without a boot. The test of the record's bytes boots
 * instead, since it reads them from the installed table.
 */
#include "graphics/framebuffer.h"

#include "options/parser.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

constexpr uint32_t RGB = 0, BGR = 1, MASKS = 2, BLT_ONLY = 3;
constexpr EFI_PIXEL_BITMASK RGB565{0xF800, 0x07E0, 0x001F, 0};

// The index is the mode number that the tests use. Modes 6 and 7 have no usable pixel format.
const std::vector MODES{
    video_mode(640, 480, BGR),        video_mode(800, 600, RGB),
    video_mode(800, 600, BGR),        video_mode(1024, 768, MASKS, RGB565),
    video_mode(768, 1024, RGB),       video_mode(1024, 768, BGR),
    video_mode(4000, 3000, BLT_ONLY), video_mode(5000, 4000, 0x80000000),
};
constexpr uint32_t CURRENT = 2;

display_info_record configure(const std::string& options) {
  EXPECT_EQ(parse_stub_options(options.c_str()), EFI_SUCCESS);
  display_info_record record{};
  EXPECT_EQ(configure_framebuffer(record), EFI_SUCCESS);
  EXPECT_THAT(current().held(), IsEmpty());
  return record;
}

TEST(Display, TheRecordDescribesTheMode) {
  // The colours are pairs of width and lowest bit, for red, green, blue and the reserved bits.
  // Fields of 16 bits wrap: 0x10280 pixels become 640, and their 0x40A00 bytes a line become
  // 0xA00, or 2560. In the last case the gap in a mask counts: 0x0F0F spans 12 bits, which with
  // the reserved bit makes a depth of 13 and 800 * 13 / 8 = 1300 bytes a line.
  const struct {
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION mode;
    uint32_t pixels_per_line;
    uint64_t base;
    uint16_t width, depth, line_bytes;
    std::string colours;
  } cases[] = {
      {video_mode(1800, 1000, RGB), 1920, 3 * GiB, 1800, 32, 7680, {8, 0, 8, 8, 8, 16, 8, 24}},
      {video_mode(0x10280, 1000, BGR), 0x10280, 33 * GiB, 640, 32, 2560, {8, 16, 8, 8, 8, 0, 8, 24}},
      {video_mode(800, 1000, MASKS, RGB565), 800, GiB, 800, 16, 1600, {5, 11, 6, 5, 5, 0, 0, 0}},
      {video_mode(800, 1000, MASKS, {0x0F0F, 0, 0, 1U << 31}),
       800,
       GiB,
       800,
       13,
       1300,
       {12, 0, 0, 0, 0, 0, 1, 31}},
  };
  for (const auto& c : cases) {
    simulator firmware;
    auto& device = add_graphics(firmware, {c.mode});
    device.modes[0].PixelsPerScanLine = c.pixels_per_line;
    device.state.FrameBufferBase = c.base;
    ASSERT_EQ(boot_and_judge(firmware), EFI_SUCCESS);
    // The base is split into two halves of 32 bits: 33 GiB is 1 GiB in the lower and 8 in the
    // upper.
    EXPECT_EQ(firmware.table_bytes(DISPLAY_TABLE),
              zeros(15) + u8(0x70) + zeros(2) + u16(c.width) + u16(1000) + u16(c.depth) + u32(c.base) +
                  u32(1000 * c.line_bytes) + zeros(4) + u16(c.line_bytes) + c.colours + zeros(4) + u16(1) +
                  zeros(2) + u32(c.base >= 4 * GiB ? 3 : 1) + u32(c.base >> 32) + zeros(2));
    EXPECT_EQ(firmware.memory.pools.at(firmware.table(DISPLAY_TABLE)).type, EfiACPIReclaimMemory);
  }
}

TEST(Display, TheConsoleDeviceWinsElseTheFirstUsableOne) {
  simulator firmware;
  display_info_record record{};
  EXPECT_EQ(configure_framebuffer(record), EFI_NOT_FOUND);
  // These two sit in modes 6 and 7, so there is still nothing to use. Devices add up from step to
  // step.
  add_graphics(firmware, MODES, 6, true);
  add_graphics(firmware, MODES, 7, true);
  EXPECT_EQ(configure_framebuffer(record), EFI_NOT_FOUND);
  add_graphics(firmware, MODES, 0);
  add_graphics(firmware, MODES, 1);
  EXPECT_EQ(configure("").width, 640);
  add_graphics(firmware, MODES, 3, true);
  add_graphics(firmware, MODES, 4, true);
  EXPECT_EQ(configure("").width, 1024);
}

TEST(Display, TheModeFollowsTheOption) {
  // A numbered mode that cannot be used is reported, while a resolution that matches nothing
  // silently leaves the current mode. For "auto", modes 3, 4 and 5 all have 786,432 pixels; mode 4
  // is expected, which has 32 bits to mode 3's 16 and comes before mode 5.
  const struct {
    std::string option;
    uint32_t mode;
    std::string failing_call, message;
  } cases[] = {
      {"", CURRENT},
      {"mode=3", 3},
      {"mode=2", CURRENT, "QueryMode"},
      {"mode=8", CURRENT, "", error("Requested mode is invalid")},
      {"mode=6", CURRENT, "", error("Invalid PixelFormat")},
      {"mode=7", CURRENT, "", error("Invalid PixelFormat")},
      {"mode=3", CURRENT, "QueryMode", error("Couldn't get mode information")},
      {"mode=3", CURRENT, "SetMode", error("Failed to set requested mode")},
      {"800x600", CURRENT},
      {"800x600-rgb", 1},
      {"1024x768", 3},
      {"1024x768-16", 3},
      {"1024x768-32", 5},
      {"1024x768-rgb", CURRENT},
      {"1024x600", CURRENT},
      {"4000x3000", CURRENT},
      {"auto", 4},
      {"auto", CURRENT, "QueryMode"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    simulator firmware;
    const auto& device = add_graphics(firmware, MODES, CURRENT);
    firmware.calls.fail(c.failing_call, EFI_DEVICE_ERROR);
    EXPECT_EQ(configure("video=efifb:" + c.option).height, MODES[c.mode].VerticalResolution);
    // Several modes share a height, so the number is compared too.
    EXPECT_EQ(device.state.Mode, c.mode);
    EXPECT_EQ(firmware.take_printed(), c.message);
  }
}

TEST(Display, TheListIsPrintedEvenWhenQuiet) {
  simulator firmware;
  add_graphics(firmware, MODES, CURRENT);
  // The fifth query is the one for mode 4, which the list then leaves out.
  firmware.calls.fail("QueryMode", EFI_DEVICE_ERROR, 5);
  configure("quiet video=efifb:list");
  EXPECT_EQ(firmware.take_printed(), R"(Available graphics modes are 0-7
  * = current mode
  - = unusable mode
Mode   0   : Resolution 640x480-bgr
Mode   1   : Resolution 800x600-rgb
Mode   2 * : Resolution 800x600-bgr
Mode   3   : Resolution 1024x768-16
Mode   5   : Resolution 1024x768-bgr
Mode   6  -: Resolution 4000x3000-blt
Mode   7  -: Resolution 5000x4000-xxx

Press any key to continue (or wait 10 seconds)
)");
}

TEST(Display, TheListWaitsForAKeyOrTenSeconds) {
  // Without a keyboard the full ten seconds pass as well, but an error is printed.
  for (const auto [keyboard, key] : {std::pair{true, true}, {true, false}, {false, false}}) {
    simulator firmware;
    add_graphics(firmware, MODES, CURRENT);
    firmware.key_pressed = key;
    if (!keyboard) firmware.system_table.ConIn = nullptr;
    configure("video=efifb:list");
    EXPECT_EQ(firmware.microseconds_waited, key ? 0U : 10'000'000U);
    EXPECT_EQ(firmware.take_printed().ends_with(error("Unable to read key, continuing in 10 seconds")),
              !keyboard);
  }
}

}  // namespace
}  // namespace quarn::sim
