/*
 * Checks format_text() against snprintf() where the two agree, and against written-out results
 * where it goes its own way or handles UTF-16. Most tests go through formatted(), while the last
 * one calls format_text() itself to try small buffers.
 */
#include "format.h"

#include <random>

#include "tests/host_test.h"

namespace quarn::sim {
namespace {

std::string formatted(const char* format, auto... arguments) {
  char buffer[80];
  const int32_t length = format_text(buffer, sizeof buffer, format, arguments...);
  // The length counts the whole text even if it was cut, so a test's output must stay below 80
  // bytes or this index leaves the buffer.
  EXPECT_EQ(buffer[length], '\0');
  return bytes_at(buffer, length);
}

TEST(Format, IntegersAgreeWithTheCLibrary) {
  // The fixed seed makes each run try the same formats and values.
  std::mt19937_64 random(1);
  const auto any_of = [&](std::initializer_list<const char*> choices) {
    return std::string(choices.begin()[random() % choices.size()]);
  };
  for (int round = 0; round < 50'000; ++round) {
    const std::string format = "%" + any_of({"", "0", "-", "+", " ", "#", "-0", "0+", "#0", " +"}) +
                               any_of({"", "1", "7", "25"}) + any_of({"", "", ".", ".0", ".3", ".24"}) +
                               any_of({"hh", "h", "", "l", "ll"}) + any_of({"d", "i", "u", "o", "x", "X"});
    // The random shift yields numbers of every magnitude. Without it nearly all would be close to
    // 64 bits long.
    uint64_t value = random() >> (random() % 64);
    if (round % 10 == 0) value = std::array{0UL, UINT64_MAX, 1UL << 63}[random() % 3];
    // The lowest bit keeps the value from being zero even after hh has cut it to one byte.
    if (format.contains('#') && (format.ends_with('x') || format.ends_with('X')))
      value |= 1;  // See below for 0.
    char expected[80];
    std::snprintf(expected, sizeof expected, format.c_str(), value);
    ASSERT_EQ(formatted(format.c_str(), value), expected) << format << " of " << value;
  }
}

TEST(Format, HasItsOwnWaysWithZeroPointersAndNull) {
  // The C library would print a plain 0 for the first and six zeros for the last.
  EXPECT_EQ(formatted("%#x|%#.0x|%#06X", 0, 0, 0), "0x0||0X0000");
  EXPECT_EQ(formatted("%p|%#p|%.8p", 0xDEADUL, 1UL << 63, 0xABUL),
            "000000000000dead|0x8000000000000000|000000ab");
  // A precision below the six characters of "(null)" prints nothing rather than a part of it.
  EXPECT_EQ(formatted("%s|%.5s|%.6s|%ls", nullptr, nullptr, nullptr, nullptr), "(null)||(null)|(null)");
}

TEST(Format, TextAndFieldsFromArguments) {
  // A negative width means left-justified, so -4 pads 7 on the right, and a negative precision
  // counts as none.
  EXPECT_EQ(formatted("%*d|%.*d|%*.*d|100%%", -4, 7, -1, 0, 5, 3, 9), "7   |0|  009|100%");
  // %c writes a zero byte for 0 but %lc writes nothing. The suffix on the expected text keeps it
  // from ending at that byte.
  EXPECT_EQ(formatted("%03c|%-4s|%.2s|%c|%lc|", 'A', "ab", "xyz", 0, 0), "  A|ab  |xy|\0||"s);
}

TEST(Format, AnUnsupportedConversionEndsTheOutput) {
  for (const char* format : {"a%yb", "a%", "a%5%b", "a%zub", "a%nb"})
    EXPECT_EQ(formatted(format, 1), "a") << format;
}

TEST(Format, Utf16BecomesWholeUtf8Characters) {
  // The limit counts UTF-8 bytes: é takes two, so "Aé" fits in 3, while a limit of 2 leaves only
  // "A".
  const std::tuple<std::u16string, int, std::string> cases[] = {
      {u"AéB", 3, "Aé"},
      {u"AéB", 2, "A"},
      {u"€😀", -1, "€😀"},
      {u"😀", 3, ""},
      {{0xD83D, 'A'}, 4, "\uFFFDA"},
      {{0xD83D, 'A'}, 3, ""},
      {{0xDE00, 'A'}, 4, "\uFFFDA"},
  };
  for (const auto& [text, limit, expected] : cases)
    EXPECT_EQ(formatted("%.*ls", limit, text.c_str()), expected);
  EXPECT_EQ(formatted("%5ls|%-3lc|%lc", u"é", 0xE9, 0xD800), "   é|é |\uFFFD");
}

TEST(Format, ASmallBufferIsTerminatedBetweenCharacters) {
  // Indexed by size - 1. A size of 4 still gives "AB", since é needs two bytes and the terminator
  // a fifth.
  const char* const stored[] = {"", "A", "AB", "AB", "ABé", "ABéC"};
  for (size_t size = 1; size <= std::size(stored); ++size) {
    std::vector<char> buffer(size, '?');
    EXPECT_EQ(format_text(buffer.data(), size, "%lsC", u"ABé"), 5);
    EXPECT_STREQ(buffer.data(), stored[size - 1]);
  }
  EXPECT_EQ(format_text(nullptr, 0, "%d", -123), 4);
}

}  // namespace
}  // namespace quarn::sim
