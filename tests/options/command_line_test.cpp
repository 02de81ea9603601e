#include "options/command_line.h"

#include "stub_options.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

std::string line_of(simulator& firmware) {
  pool<char> line;
  EXPECT_EQ(acquire_command_line(firmware.loaded_image, line), EFI_SUCCESS);
  return line.get();
}

TEST(CommandLine, IsTheFirstLineOfTheLoadOptionsInUtf8) {
  const std::u16string HIGH(1, 0xD83D), LOW(1, 0xDE00);
  const std::pair<std::u16string, std::string> cases[] = {
      {u"", ""},          {u" a  \"b\tc\" ", " a  \"b\tc\" "},
      {u"a\r\nb", "a\r"}, {u"a\0b"s, "a"},
      {u"é€😀", "é€😀"},  {LOW + HIGH + u"a", "\uFFFD\uFFFDa"},
      {u"a" + HIGH, "a"}, {u"a" + HIGH + u"\nb", "a"},
  };
  for (const auto& [options, line] : cases) {
    simulator firmware;
    firmware.set_load_options(options);
    EXPECT_EQ(line_of(firmware), line);
    EXPECT_THAT(firmware.held(), IsEmpty());
  }
}

TEST(CommandLine, ALongOneIsCutAtItsLastBlankOutsideQuotes) {
  const auto xs = [](size_t count) { return std::u16string(count, 'x'); };
  const std::tuple<std::u16string, size_t, bool> cases[] = {
      {u"quiet " + xs(2041), 2047, false}, {u"quiet " + xs(2042), 5, true},
      {xs(2047) + u" more", 2047, true},   {xs(3000), 0, true},
      {u"a\t\"b " + xs(3000), 1, true},    {u"a \u00A0" + xs(2042) + u"€", 1, true},
  };
  for (const auto& [options, length, cut] : cases) {
    simulator firmware;
    firmware.set_load_options(options);
    EXPECT_EQ(line_of(firmware).size(), length);
    EXPECT_EQ(
        firmware.take_printed(),
        cut ? error("Command line is too long: truncated to " + std::to_string(length) + " bytes") : "");
  }
}

TEST(CommandLine, EveryByteOfTheLoadOptionsIsMeasured) {
  simulator firmware;
  const auto& measurements = firmware.add<tpm>().measurements;
  EXPECT_EQ(line_of(firmware), "");
  firmware.loaded_image.LoadOptionsSize = 100;  // With no buffer.
  EXPECT_EQ(line_of(firmware), "");
  EXPECT_THAT(measurements, IsEmpty());

  const std::string options = utf16(u"nokaslr\nnoinitrd") + "x";
  firmware.set_raw_load_options(options);
  EXPECT_EQ(line_of(firmware), "nokaslr");
  EXPECT_TRUE(opt_nokaslr && !opt_noinitrd);
  ASSERT_EQ(measurements.size(), 1U);
  EXPECT_EQ(measurements[0].data, options);
  EXPECT_THAT(measurements[0].event, HasSubstr("LoadOptions"));
}

}  // namespace
}  // namespace quarn::sim
