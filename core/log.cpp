#include "log.h"

#include <array>

#include "format.h"
#include "stub_options.h"

namespace quarn {
namespace {

constexpr uint32_t LOG_BUFFER_SIZE = 256;
constexpr int32_t NO_LEVEL = -1;

// Steps over the template's marker, if it has one that we know.
int32_t take_level(const char*& format) {
  if (format[0] != LOG_MARKER[0]) return NO_LEVEL;
  const char code = format[1];
  const bool is_level = code >= '0' && code <= '7';
  if (is_level || code == (LOG_CONTINUATION)[1]) format += 2;
  return is_level ? code - '0' : NO_LEVEL;
}

}  // namespace

int32_t log_message(const char* format, ...) {
  const int32_t level = take_level(format);
  if (level >= console_log_level) return 0;
  if (level != NO_LEVEL) write_console_text("EFI stub: ");

  std::array<char, LOG_BUFFER_SIZE> text;
  va_list arguments;
  va_start(arguments, format);
  const int32_t length = format_text_va(text.data(), text.size(), format, arguments);
  va_end(arguments);

  write_console_text(text.data());
  if (static_cast<uint32_t>(length) < text.size()) return length;
  write_console_text("[Message truncated]\n");
  return -1;
}

}  // namespace quarn
