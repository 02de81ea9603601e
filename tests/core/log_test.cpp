/*
 * Checks log_message(), which filters by level, adds the prefix and limits the length, and the
 * console functions beneath it, which turn UTF-8 into UTF-16 and hand it to the firmware in
 * chunks. The console level is shared state, so its changes in the first test build on one
 * another.
 */
#include "log.h"

#include "stub_options.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

TEST(Log, PrintsWhatIsBelowTheConsoleLevel) {
  simulator firmware;
  const auto printed = [&] {
    // An octal escape ends after three digits, so each of these is the byte 1 and then a level
    // character. The level c prints without the prefix, and 8 is no level, so its bytes appear as
    // they are.
    for (const char* message : {"\0013e", "\0014w", "\0016i", "\001cc", "\0018", "p"})
      log_message(message, 0);
    return firmware.take_printed();
  };
  EXPECT_EQ(printed(), "EFI stub: eEFI stub: wc\0018p");
  console_log_level = CONSOLE_LOG_LEVEL_QUIET;
  EXPECT_EQ(printed(), "c\0018p");
  EXPECT_EQ(log_message(LOG_LEVEL_ERROR "dropped"), 0);
  console_log_level = CONSOLE_LOG_LEVEL_DEBUG;
  EXPECT_EQ(printed(), "EFI stub: eEFI stub: wEFI stub: ic\0018p");
}

TEST(Log, CutsAMessageAt255Bytes) {
  simulator firmware;
  const std::string longest(255, 'x');
  EXPECT_EQ(log_message(LOG_LEVEL_ERROR "%s", longest.c_str()), 255);
  EXPECT_EQ(firmware.take_printed(), "EFI stub: " + longest);
  // One byte more than fits gives -1, and the first 255 are printed with a notice.
  EXPECT_EQ(log_message("%sy", longest.c_str()), -1);
  EXPECT_EQ(firmware.take_printed(), longest + "[Message truncated]\n");
}

TEST(Console, ReceivesUtf16InChunks) {
  const auto as = [](size_t count) { return std::u16string(count, 'a'); };
  // Each string on the right is one call to the firmware. A chunk goes out once fewer than two of
  // its 127 units are free, because a newline or an emoji takes two: 200 letters split after 126,
  // but 125 and a newline stay together.
  const std::pair<std::string, std::vector<std::u16string>> cases[] = {
      {"", {}},
      {"a\r\nb", {u"a\r\r\nb"}},
      {"é€😀\U0001D800", {u"é€😀\U0001D800"}},
      {"\xC3(\xC0\x80\xF8\xE2\x82", {u"\xC3(\xC0\x80\xF8\xE2\x82"}},  // Broken, overlong and cut short.
      {"\xED\xA0\x80\xF4\x90\x80\x80",
       {u"\xED\xA0\x80\xF4\x90\x80\x80"}},  // A surrogate, and beyond Unicode.
      {std::string(200, 'a'), {as(126), as(74)}},
      {std::string(125, 'a') + "\nb", {as(125) + u"\r\n", u"b"}},
      {std::string(125, 'a') + "😀b", {as(125) + u"😀", u"b"}},
  };
  for (const auto& [text, calls] : cases) {
    simulator firmware;
    write_console_text(text.c_str());
    EXPECT_EQ(firmware.console_output, calls);
  }
}

TEST(Console, MayFailOrBeMissing) {
  simulator firmware;
  firmware.calls.fail("OutputString", EFI_DEVICE_ERROR, 2);
  EXPECT_EQ(write_console_utf16(u"a\n"), EFI_SUCCESS);
  EXPECT_EQ(write_console_utf16(u"b"), EFI_DEVICE_ERROR);
  firmware.system_table.ConOut = nullptr;
  // The length is returned even though there is no console to print on.
  EXPECT_EQ(log_message(LOG_LEVEL_ERROR "lost"), 4);
  EXPECT_THAT(firmware.console_output, ElementsAre(u"a\n"));
}

}  // namespace
}  // namespace quarn::sim
