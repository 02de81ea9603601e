/*
 * Parses integers, lists with ranges, and sizes with a multiplier out of option text.
 * read_int_list() is a loop around read_int_from_list(), whose result tells it what stands behind
 * each number.
 */
#include "options/number_lists.h"

#include <algorithm>
#include <string_view>

#include "carried.h"
#include "numbers.h"

namespace quarn {
namespace {

// 0 for a byte that is no multiplier.
int shift_of_multiplier(char letter) {
  int shift = 0;
  for (const char multiplier : std::string_view("kmgtpe")) {
    shift += 10;
    // Setting bit 0x20 makes a letter lower case: 'G' matches the third entry and gives 30.
    if ((letter | 0x20) == multiplier) return shift;
  }
  return 0;
}

}  // namespace

CARRIED list_step read_int_from_list(const char*& cursor, int32_t* value) {
  if (!cursor || *cursor == '\0') return NO_NUMBER;
  const char* first_digit = *cursor == '-' ? cursor + 1 : cursor;
  const int64_t number = parse_signed_number(cursor, &cursor, 0);
  // Stored before the checks, so a text that is not empty but has no number changes it too.
  if (value) *value = static_cast<int32_t>(number);

  if (cursor == first_digit) return NO_NUMBER;
  // The dash stays in the text for the caller to step over, unlike a comma.
  if (*cursor == '-') return RANGE_FOLLOWS;
  if (*cursor != ',') return LAST_NUMBER;
  ++cursor;
  return COMMA_FOLLOWS;
}

CARRIED const char* read_int_list(const char* text, int32_t n, int32_t* values) {
  const bool counting_only = n == 0;
  const int64_t room = counting_only ? INT32_MAX : std::max(n, 1) - 1;
  int64_t count = 0;
  while (count < room) {
    // When only counting, values[0] serves as scratch space, so even then one element is needed.
    int32_t* slot = counting_only ? values : values + 1 + count;
    const list_step step = read_int_from_list(text, slot);
    if (step == NO_NUMBER) break;
    if (step != RANGE_FOLLOWS) {
      ++count;
      if (step == LAST_NUMBER) break;
      continue;
    }

    // The range's upper end is left in the text, for the next round to read as a number of its own.
    const int64_t first = *slot;
    const int64_t last = static_cast<int32_t>(parse_signed_number(++text, nullptr, 0));
    // In "5-3" the 5 is not counted, and the reading stops at the 3.
    if (last < first) break;
    // For "1,3-5" and n = 5, the range starts with count 1 and adds 3 and 4; the next round reads
    // the 5, for a count of 4. With n = 4 the room ends before it.
    const int64_t taken = std::min(last - first, room - count);
    for (int64_t i = 0; !counting_only && i < taken; ++i) slot[i] = static_cast<int32_t>(first + i);
    count += taken;
  }
  values[0] = static_cast<int32_t>(count);
  return text;
}

CARRIED uint64_t read_size_with_suffix(const char* text, const char** end) {
  const char* cursor;
  uint64_t size = parse_unsigned_number(text, &cursor, 0);
  if (const int shift = cursor == text ? 0 : shift_of_multiplier(*cursor)) {
    // "4K" gives 4096. For E the shift is 60 and the limit 15, so "16E" gives all ones.
    size = size > (UINT64_MAX >> shift) ? UINT64_MAX : size << shift;
    ++cursor;
  }
  if (end) *end = cursor;
  return size;
}

}  // namespace quarn
