// Messages on the firmware's console. Without a console, or when it fails, the text is lost in silence.
#pragma once

#include "uefi/base.h"

// A message's template may begin with one of these markers: log_message(LOG_LEVEL_INFO "Hello\n").
#define LOG_MARKER "\x01"
#define LOG_LEVEL_ERROR LOG_MARKER "3"
#define LOG_LEVEL_WARNING LOG_MARKER "4"
#define LOG_LEVEL_INFO LOG_MARKER "6"
#define LOG_CONTINUATION LOG_MARKER "c"

namespace quarn {

// Formats as format.h describes. A message with a level gets a prefix, and is printed only when that level
// is below console_log_level; any other is always printed. Returns the text's length, 0 when it was dropped,
// or -1 when it had to be cut.
[[gnu::format(printf, 1, 2)]] int32_t log_message(const char* format, ...);

// Our %ls takes UTF-16, where the compiler's check of templates expects wchar_t.
inline const wchar_t* utf16_argument(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// Writes UTF-8 text, with a CR before every LF. A byte that begins no valid sequence is shown as Latin-1.
void write_console_text(const char* text);

// Writes the text as it is. EFI_UNSUPPORTED without a console.
EFI_STATUS write_console_utf16(const char16_t* text);

}  // namespace quarn
