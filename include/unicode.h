#pragma once

#include <cstdint>

namespace quarn {

inline constexpr char32_t HIGH_SURROGATES = 0xD800;
inline constexpr char32_t LOW_SURROGATES = 0xDC00;
inline constexpr char32_t FIRST_PAIRED_CODE_POINT = 0x10000;
inline constexpr char32_t LAST_CODE_POINT = 0x10FFFF;
inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

constexpr bool is_high_surrogate(char32_t c) { return c - HIGH_SURROGATES < 0x400; }
constexpr bool is_low_surrogate(char32_t c) { return c - LOW_SURROGATES < 0x400; }
constexpr bool is_surrogate(char32_t c) { return is_high_surrogate(c) || is_low_surrogate(c); }

constexpr int utf8_length(char32_t c) {
  return 1 + (c >= 0x80) + (c >= 0x800) + (c >= FIRST_PAIRED_CODE_POINT);
}

// Takes one character from UTF-16 text; an unpaired surrogate gives the replacement character. It looks at
// the unit behind a high surrogate, so that unit must exist.
constexpr char32_t take_utf16_character(const char16_t*& cursor) {
  const char32_t unit = *cursor++;
  if (is_high_surrogate(unit) && is_low_surrogate(*cursor)) {
    return FIRST_PAIRED_CODE_POINT + ((unit - HIGH_SURROGATES) << 10) + (*cursor++ - LOW_SURROGATES);
  }
  return is_surrogate(unit) ? REPLACEMENT_CHARACTER : unit;
}

}  // namespace quarn
