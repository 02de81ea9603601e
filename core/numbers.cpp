#include "numbers.h"

#include "char_class.h"

namespace quarn {
namespace {

unsigned digit_value(char digit) { return is_digit(digit) ? digit - '0' : (digit | 0x20) - 'a' + 10; }

bool has_hex_prefix(const char* text) {
  return text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && is_hex_digit(text[2]);
}

}  // namespace

uint64_t parse_unsigned_number(const char* text, const char** end, unsigned base) {
  if ((base == 0 || base == 16) && has_hex_prefix(text)) {
    base = 16;
    text += 2;
  } else if (base == 0) {
    base = *text == '0' ? 8 : 10;
  }
  uint64_t value = 0;
  for (; is_hex_digit(*text) && digit_value(*text) < base; ++text) value = value * base + digit_value(*text);
  if (end) *end = text;
  return value;
}

int64_t parse_signed_number(const char* text, const char** end, unsigned base) {
  const bool negative = *text == '-';
  const uint64_t magnitude = parse_unsigned_number(negative ? text + 1 : text, end, base);
  return static_cast<int64_t>(negative ? -magnitude : magnitude);
}

}  // namespace quarn
