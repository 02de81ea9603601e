#include <array>
#include <bit>

#include "carried.h"
#include "firmware.h"
#include "log.h"
#include "unicode.h"

namespace quarn {
namespace {

constexpr size_t CONSOLE_CHUNK_UNITS = 128;

// Where no valid sequence begins, the one byte stands for the character of its own value.
char32_t take_utf8_character(const char*& cursor) {
  const uint8_t lead = *cursor++;
  const int length = std::countl_one(lead);
  if (length < 2 || length > 4) return lead;

  char32_t character = lead & (0x7F >> length);
  for (int i = 0; i < length - 1; ++i) {
    if ((cursor[i] & 0xC0) != 0x80) return lead;
    character = (character << 6) | (cursor[i] & 0x3F);
  }
  if (character > LAST_CODE_POINT || is_surrogate(character) || utf8_length(character) != length) return lead;
  cursor += length - 1;
  return character;
}

}  // namespace

void write_console_text(const char* text) {
  std::array<char16_t, CONSOLE_CHUNK_UNITS> chunk;
  size_t count = 0;
  while (*text != '\0') {
    const char32_t character = take_utf8_character(text);
    if (character == '\n') chunk[count++] = '\r';
    if (character < FIRST_PAIRED_CODE_POINT) {
      chunk[count++] = character;
    } else {
      chunk[count++] = HIGH_SURROGATES + ((character - FIRST_PAIRED_CODE_POINT) >> 10);
      chunk[count++] = LOW_SURROGATES + (character & 0x3FF);
    }

    // The next character may take two units, and the terminator one more.
    if (*text == '\0' || count + 3 > chunk.size()) {
      chunk[count] = 0;
      (void)write_console_utf16(chunk.data());
      count = 0;
    }
  }
}

CARRIED EFI_STATUS write_console_utf16(const char16_t* text) {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* console = system_table_ptr->ConOut;
  return console ? console->OutputString(console, text) : EFI_UNSUPPORTED;
}

}  // namespace quarn
