// Readers for numeric option values. The image carries them, though none of its own options needs one.
// Numbers are in the syntax of parse_unsigned_number with base 0.
#pragma once

#include <cstdint>

namespace quarn {

enum list_step : int { NO_NUMBER = 0, LAST_NUMBER = 1, COMMA_FOLLOWS = 2, RANGE_FOLLOWS = 3 };

// Reads one integer, cut to 32 bits, into `value` if that is given. The cursor moves past the number, and
// past a comma behind it. A null cursor or an empty text changes nothing.
list_step read_int_from_list(const char*& cursor, int32_t* value);

// Reads a comma list of integers and ranges such as "1,3-5" into values[1] to values[n - 1], and their count
// into values[0]. With n = 0 it only counts, up to INT32_MAX. Returns where the reading stopped.
const char* read_int_list(const char* text, int32_t n, int32_t* values);

// Reads a size with an optional multiplier K, M, G, T, P or E in either case; a product that overflows gives
// all ones. Stores where the size ends if `end` is given.
uint64_t read_size_with_suffix(const char* text, const char** end);

}  // namespace quarn
