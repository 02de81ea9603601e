/*
 * Produces the command line for the kernel from the firmware's UTF-16 load options. The raw
 * options are measured first, then the first line is sized in UTF-8 and converted into a pool
 * buffer of just that size. The stub's own options are parsed from the result before it is handed
 * to the caller.
 */
#include "options/command_line.h"

#include "char_class.h"
#include "format.h"
#include "load_options.h"
#include "loaders/measurement.h"
#include "log.h"
#include "options/parser.h"
#include "unicode.h"

namespace quarn {
namespace {

// Supplies options when the firmware's line is empty. The kernel never sees it.
constexpr char BUILTIN_COMMAND_LINE[] = "";

// The UTF-8 bytes of the text's first line. An overlong line is cut at its last blank outside quotes.
int32_t count_line_bytes(std::u16string_view text) {
  int32_t count = 0;
  int32_t cut = 0;
  bool quoted = false;
  const char16_t* end = text.data() + text.size();
  for (const char16_t* cursor = text.data(); cursor != end;) {
    // A pair cut in half by the end of the text would make the decoder read beyond it.
    if (is_high_surrogate(*cursor) && cursor + 1 == end) break;
    const char32_t character = take_utf16_character(cursor);
    if (character == '\0' || character == '\n') break;
    if (character == '"') quoted = !quoted;
    // Taken before the blank is counted, so a cut line does not end in it.
    if (!quoted && character < 0x80 && is_blank(character)) cut = count;

    count += utf8_length(character);
    // Leaves at most 2047 bytes, and one for the NUL. At 2046 bytes, a character of 3 more cuts
    // the line; without an earlier blank outside quotes the result is empty.
    if (count >= COMMAND_LINE_LIMIT) {
      log_message(LOG_LEVEL_ERROR "ERROR: Command line is too long: truncated to %d bytes\n", cut);
      return cut;
    }
  }
  return count;
}

// Holds nothing when the line cannot be allocated.
pool<char> load_options_to_utf8(const EFI_LOADED_IMAGE_PROTOCOL& loaded_image) {
  // Covers the options as the firmware gave them, including what the conversion drops. Failing to
  // measure does not stop the boot.
  if (loaded_image.LoadOptions && loaded_image.LoadOptionsSize != 0) {
    (void)measure_data_into_pcr(loaded_image.LoadOptions, loaded_image.LoadOptionsSize,
                                MEASURED_EVENT_LOAD_OPTIONS);
  }
  const std::u16string_view text = load_options_text(loaded_image);
  const int32_t length = count_line_bytes(text);
  pool<char> line;
  if (line.allocate(EfiLoaderData, length + 1) == EFI_SUCCESS) {
    format_text(line.get(), length + 1, "%.*ls", length, text.data());
  }
  return line;
}

}  // namespace

EFI_STATUS acquire_command_line(const EFI_LOADED_IMAGE_PROTOCOL& loaded_image, pool<char>& command_line) {
  pool<char> line = load_options_to_utf8(loaded_image);
  if (!line) {
    log_message(LOG_LEVEL_ERROR "ERROR: getting command line via LOADED_IMAGE_PROTOCOL\n");
    return EFI_OUT_OF_RESOURCES;
  }
  if (EFI_STATUS status = parse_stub_options(line.get())) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to parse EFI load options\n");
    return status;
  }
  // Only the settings come from the built-in text; the caller still receives the empty line.
  if (*line == '\0') {
    if (EFI_STATUS status = parse_stub_options(BUILTIN_COMMAND_LINE)) {
      log_message(LOG_LEVEL_ERROR "ERROR: Failed to parse built-in command line\n");
      return status;
    }
  }
  command_line = std::move(line);
  return EFI_SUCCESS;
}

}  // namespace quarn
