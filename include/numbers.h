#pragma once

#include <cstdint>

namespace quarn {

// Reads digits of `base` (at most 16) and, if `end` is given, stores where they end. Base 0 means 16 after
// "0x" or "0X" and a hexadecimal digit, 8 after any other leading 0, else 10. No blank or sign is taken, no
// digit at all reads as 0, and the value wraps silently.
uint64_t parse_unsigned_number(const char* text, const char** end, unsigned base);

// The same, behind an optional '-'.
int64_t parse_signed_number(const char* text, const char** end, unsigned base);

}  // namespace quarn
