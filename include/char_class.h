// The classes of the Latin-1 characters.
#pragma once

#include <array>
#include <cstdint>

namespace quarn {

inline constexpr uint8_t CHAR_UPPER = 0x01;
inline constexpr uint8_t CHAR_LOWER = 0x02;
inline constexpr uint8_t CHAR_DIGIT = 0x04;
inline constexpr uint8_t CHAR_CONTROL = 0x08;
inline constexpr uint8_t CHAR_PUNCT = 0x10;
inline constexpr uint8_t CHAR_SPACE = 0x20;
inline constexpr uint8_t CHAR_HEX_LETTER = 0x40;
inline constexpr uint8_t CHAR_HARD_SPACE = 0x80;

inline constexpr std::array<uint8_t, 256> char_class_table = [] {
  std::array<uint8_t, 256> table{};
  const auto set = [&table](int first, int last, uint8_t classes) {
    for (int c = first; c <= last; ++c) table[c] = classes;
  };
  // A later line overrides an earlier one.
  set(0x00, 0x7F, CHAR_CONTROL);
  set('\t', '\r', CHAR_CONTROL | CHAR_SPACE);
  set('!', '~', CHAR_PUNCT);
  set('0', '9', CHAR_DIGIT);
  set('A', 'Z', CHAR_UPPER);
  set('A', 'F', CHAR_UPPER | CHAR_HEX_LETTER);
  set('a', 'z', CHAR_LOWER);
  set('a', 'f', CHAR_LOWER | CHAR_HEX_LETTER);
  set(0xA1, 0xBF, CHAR_PUNCT);
  set(0xC0, 0xDE, CHAR_UPPER);
  set(0xDF, 0xFF, CHAR_LOWER);
  table[0xD7] = table[0xF7] = CHAR_PUNCT;  // The multiplication and division signs.
  table[' '] = table[0xA0] = CHAR_SPACE | CHAR_HARD_SPACE;
  return table;
}();

// This includes the byte 0xA0, also where it is part of a UTF-8 sequence.
constexpr bool is_blank(uint8_t c) { return char_class_table[c] & CHAR_SPACE; }
constexpr bool is_digit(uint8_t c) { return char_class_table[c] & CHAR_DIGIT; }
constexpr bool is_hex_digit(uint8_t c) { return char_class_table[c] & (CHAR_DIGIT | CHAR_HEX_LETTER); }

}  // namespace quarn
