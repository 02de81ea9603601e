#include "format.h"

#include <algorithm>
#include <string_view>

#include "core/digits.h"
#include "numbers.h"
#include "string_routines.h"
#include "unicode.h"

namespace quarn {
namespace {

// Counts every byte, and stores those that fit.
struct output {
  char* buffer;
  uint64_t size;
  uint64_t count = 0;

  void put(char byte) {
    if (count < size) buffer[count] = byte;
    ++count;
  }
  void put(std::string_view text) {
    for (const char byte : text) put(byte);
  }
  void repeat(char byte, int64_t times) {
    for (; times > 0; --times) put(byte);
  }

  // A sequence that does not fit whole ends the stored text in front of it.
  void put_utf8(char32_t character) {
    const int length = utf8_length(character);
    if (length == 1) {
      put(static_cast<char>(character));
    } else if (count + length >= size) {
      put('\0');
      count += length - 1;
    } else {
      int shift = 6 * (length - 1);
      put(static_cast<char>((0xFF00 >> length) | (character >> shift)));
      for (shift -= 6; shift >= 0; shift -= 6) put(static_cast<char>(0x80 | ((character >> shift) & 0x3F)));
    }
  }
};

enum class length_modifier : uint8_t { none, hh, h, l, ll };

// What stands between a '%' and its conversion character.
struct field {
  bool zero_fill = false;
  bool left_justified = false;
  bool plus_sign = false;
  bool space_sign = false;
  bool alternate = false;
  length_modifier length = length_modifier::none;
  int64_t width = 0;
  int32_t precision = -1;  // Negative: none given.

  int32_t precision_or(int32_t otherwise) const { return precision < 0 ? otherwise : precision; }
  void pad_before(output& out, int64_t used) const { out.repeat(' ', left_justified ? 0 : width - used); }
  void pad_after(output& out, int64_t used) const { out.repeat(' ', left_justified ? width - used : 0); }
};

bool take(const char*& cursor, char wanted) {
  if (*cursor != wanted) return false;
  ++cursor;
  return true;
}

void read_flags(const char*& cursor, field& field) {
  for (;; ++cursor) {
    switch (*cursor) {
      case '0': field.zero_fill = true; break;
      case '-': field.left_justified = true; break;
      case '+': field.plus_sign = true; break;
      case ' ': field.space_sign = true; break;
      case '#': field.alternate = true; break;
      default: return;
    }
  }
}

int32_t read_width_or_precision(const char*& cursor, va_list& arguments) {
  if (take(cursor, '*')) return va_arg(arguments, int32_t);
  return static_cast<int32_t>(parse_unsigned_number(cursor, &cursor, 10));
}

field read_field(const char*& cursor, va_list& arguments) {
  field field;
  read_flags(cursor, field);
  field.width = read_width_or_precision(cursor, arguments);
  if (field.width < 0) {
    field.width = -field.width;
    field.left_justified = true;
  }
  if (take(cursor, '.')) field.precision = read_width_or_precision(cursor, arguments);
  if (field.left_justified || field.precision >= 0) field.zero_fill = false;

  if (take(cursor, 'h')) {
    field.length = take(cursor, 'h') ? length_modifier::hh : length_modifier::h;
  } else if (take(cursor, 'l')) {
    field.length = take(cursor, 'l') ? length_modifier::ll : length_modifier::l;
  }
  return field;
}

uint64_t read_integer(length_modifier length, bool is_signed, va_list& arguments) {
  if (length >= length_modifier::l) return va_arg(arguments, uint64_t);
  const int unused_bits = length == length_modifier::hh ? 56 : length == length_modifier::h ? 48 : 32;
  const uint64_t top_aligned = uint64_t{va_arg(arguments, uint32_t)} << unused_bits;
  return is_signed ? static_cast<int64_t>(top_aligned) >> unused_bits : top_aligned >> unused_bits;
}

// The prefix is a sign or "0x".
void put_number(output& out, const field& field, std::string_view prefix, const digits& digits,
                int64_t least_digits) {
  const auto prefix_length = std::ssize(prefix);
  const auto digit_count = std::ssize(digits.text());
  const int64_t used =
      std::max(prefix_length + std::max(digit_count, least_digits), field.zero_fill ? field.width : 0);
  field.pad_before(out, used);
  out.put(prefix);
  out.repeat('0', used - prefix_length - digit_count);
  out.put(digits.text());
  field.pad_after(out, used);
}

const char* sign_of(bool negative, const field& field) {
  if (negative) return "-";
  if (field.plus_sign) return "+";
  return field.space_sign ? " " : "";
}

void put_integer(output& out, const field& field, char conversion, va_list& arguments) {
  const bool is_signed = conversion == 'd' || conversion == 'i';
  const bool is_pointer = conversion == 'p';
  const unsigned base = is_signed || conversion == 'u' ? 10 : conversion == 'o' ? 8 : 16;
  const uint64_t value = read_integer(is_pointer ? length_modifier::l : field.length, is_signed, arguments);
  const bool negative = is_signed && static_cast<int64_t>(value) < 0;
  const digits digits(negative ? -value : value, base, conversion == 'X');

  int64_t least_digits = field.precision_or(is_pointer ? 16 : 1);
  const char* prefix = "";
  if (is_signed) {
    prefix = sign_of(negative, field);
  } else if (field.alternate && base == 8) {
    least_digits = std::max(least_digits, std::ssize(digits.text()) + 1);
  } else if (field.alternate && base == 16 && (value != 0 || least_digits > 0)) {
    prefix = conversion == 'X' ? "0X" : "0x";
  }
  put_number(out, field, prefix, digits, least_digits);
}

void put_text(output& out, const field& field, std::string_view text) {
  field.pad_before(out, std::ssize(text));
  out.put(text);
  field.pad_after(out, std::ssize(text));
}

// The UTF-8 length of the whole characters that fit into `limit` bytes. It reads no unit that could not
// fit, so a caller that has counted the bytes need not terminate the text.
int32_t measure_utf16(const char16_t* text, int32_t limit) {
  int32_t room = limit;
  while (room > 0 && *text != 0) {
    if (is_high_surrogate(*text) && room < 4) break;
    const int length = utf8_length(take_utf16_character(text));
    if (length > room) break;
    room -= length;
  }
  return limit - room;
}

void put_utf16(output& out, const field& field, const char16_t* text, int32_t limit) {
  const int32_t length = measure_utf16(text, limit);
  field.pad_before(out, length);
  for (const uint64_t end = out.count + length; out.count < end;) out.put_utf8(take_utf16_character(text));
  field.pad_after(out, length);
}

void put_character(output& out, const field& field, int32_t argument) {
  if (field.length == length_modifier::l) {
    const char16_t text[] = {static_cast<char16_t>(argument), 0};
    put_utf16(out, field, text, INT32_MAX);
  } else {
    const auto byte = static_cast<char>(argument);
    put_text(out, field, {&byte, 1});
  }
}

void put_string(output& out, const field& field, const void* argument) {
  const int32_t limit = field.precision_or(INT32_MAX);
  if (!argument) {
    put_text(out, field, limit >= 6 ? "(null)" : "");
  } else if (field.length == length_modifier::l) {
    put_utf16(out, field, static_cast<const char16_t*>(argument), limit);
  } else {
    const auto* text = static_cast<const char*>(argument);
    put_text(out, field, {text, strnlen(text, limit)});
  }
}

// False for a conversion that is not supported.
bool put_conversion(output& out, const char*& cursor, va_list& arguments) {
  const field field = read_field(cursor, arguments);
  switch (const char conversion = *cursor++) {
    case 'c': put_character(out, field, va_arg(arguments, int32_t)); return true;
    case 's': put_string(out, field, va_arg(arguments, const void*)); return true;
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
    case 'p': put_integer(out, field, conversion, arguments); return true;
    default: return false;
  }
}

}  // namespace

int32_t format_text_va(char* buffer, uint64_t size, const char* format, va_list arguments) {
  // Only a copy can portably be passed on by reference.
  va_list remaining;
  va_copy(remaining, arguments);
  output out{buffer, size};
  while (const char byte = *format++) {
    if (byte != '%' || take(format, '%')) {
      out.put(byte);
    } else if (!put_conversion(out, format, remaining)) {
      break;
    }
  }
  va_end(remaining);

  if (size > 0) buffer[std::min(out.count, size - 1)] = '\0';
  return static_cast<int32_t>(out.count);
}

int32_t format_text(char* buffer, uint64_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int32_t length = format_text_va(buffer, size, format, arguments);
  va_end(arguments);
  return length;
}

}  // namespace quarn
