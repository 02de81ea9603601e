#include "options/number_lists.h"

#include "tests/host_test.h"

namespace quarn::sim {
namespace {

TEST(NumberLists, OneNumberTellsWhatFollows) {
  const std::tuple<const char*, int, int32_t, const char*> cases[] = {
      {"12,3", 2, 12, "3"}, {"12-15", 3, 12, "-15"}, {"-7 ", 1, -7, " "}, {"-", 0, 0, ""}, {"", 0, 99, ""}};
  for (auto [cursor, step, expected, rest] : cases) {
    int32_t value = 99;
    EXPECT_EQ(read_int_from_list(cursor, &value), step);
    EXPECT_EQ(value, expected);
    EXPECT_STREQ(cursor, rest);
  }
}

TEST(NumberLists, RangesExpandWithinTheRoom) {
  const std::tuple<const char*, int32_t, std::vector<int32_t>, const char*> cases[] = {
      {"1,3-5,9", 10, {5, 1, 3, 4, 5, 9}, ""},
      {"-1-1-2", 10, {4, -1, 0, 1, 2}, ""},
      {"1,3-5,9", 0, {5}, ""},
      {"1,5-3,7", 10, {1, 1}, "3,7"},
      {"1,,2", 10, {1, 1}, ",2"},
      {"1,2,3,4", 3, {2, 1, 2}, "3,4"},
      {"1", 1, {0}, "1"},
      {"1", -5, {0}, "1"},
      {"1-10", 4, {3, 1, 2, 3}, "10"},
      {"7,-2147483648-2147483647,8", 3, {2, 7, INT32_MIN}, "2147483647,8"},
      {"-2147483648-2147483647", 0, {INT32_MAX}, "2147483647"},
  };
  for (const auto& [text, n, expected, rest] : cases) {
    std::vector<int32_t> values(std::max(n, 1));
    EXPECT_STREQ(read_int_list(text, n, values.data()), rest) << text;
    values.resize(expected.size());
    EXPECT_EQ(values, expected) << text;
  }
}

TEST(NumberLists, SizesTakeAMultiplier) {
  const std::tuple<const char*, uint64_t, const char*> cases[] = {
      {"4Kb", 4 * KiB, "b"}, {"0x10m", 16 * MiB, ""}, {"1G", GiB, ""},         {"1t", 1UL << 40, ""},
      {"1P", 1UL << 50, ""}, {"15e", 15UL << 60, ""}, {"16E", UINT64_MAX, ""}, {"0x1E", 30, ""},
      {"K", 0, "K"},         {"5x", 5, "x"},
  };
  for (const auto& [text, size, rest] : cases) {
    const char* end;
    EXPECT_EQ(read_size_with_suffix(text, &end), size) << text;
    EXPECT_STREQ(end, rest) << text;
  }
}

}  // namespace
}  // namespace quarn::sim
