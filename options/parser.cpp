/*
 * Applies the options meant for this stub to global settings. The line is copied, the copy is
 * split word by word, and each name and value is matched against the known options. Words take
 * effect in their order, so "quiet efi=debug" ends at the debug level.
 */
#include "options/parser.h"

#include "graphics/video_option.h"
#include "options/words.h"
#include "pool.h"
#include "string_routines.h"
#include "stub_options.h"

namespace quarn {
namespace {

void apply_efi_list(const char* list) {
  if (list_has_word(list, "novamap")) opt_novamap = true;
  opt_nosoftreserve = list_has_word(list, "nosoftreserve");
  if (list_has_word(list, "disable_early_pci_dma")) opt_disable_early_pci_dma = true;
  // Tested after its opposite, so it wins when a list has both, in whatever order.
  if (list_has_word(list, "no_disable_early_pci_dma")) opt_disable_early_pci_dma = false;
  if (list_has_word(list, "debug")) console_log_level = CONSOLE_LOG_LEVEL_DEBUG;
}

// `value` is null for a word without '='. The first three options ignore a value, so "quiet=0" is
// still quiet.
void apply_word(const char* param, const char* value) {
  if (strcmp(param, "nokaslr") == 0) {
    opt_nokaslr = true;
  } else if (strcmp(param, "quiet") == 0) {
    console_log_level = CONSOLE_LOG_LEVEL_QUIET;
  } else if (strcmp(param, "noinitrd") == 0) {
    opt_noinitrd = true;
  } else if (value && strcmp(param, "efi") == 0) {
    apply_efi_list(value);
  } else if (value && strcmp(param, "video") == 0) {
    if (const char* settings = after_prefix(value, "efifb:")) parse_fb_video_option(settings);
  }
}

}  // namespace

EFI_STATUS parse_stub_options(const char* line) {
  if (!line) return EFI_SUCCESS;

  // Splitting writes into the text, and the kernel must get the line as it is.
  const size_t length = strnlen(line, COMMAND_LINE_LIMIT - 1);
  // The params and values point into this copy, which is gone after the return.
  pool<char> copy;
  if (EFI_STATUS status = copy.allocate(EfiLoaderData, length + 1)) return status;
  memmove(copy.get(), line, length);
  copy.get()[length] = '\0';

  for (char* cursor = advance_past_blanks(copy.get()); *cursor != '\0';) {
    char* param;
    char* value;
    cursor = split_next_param(cursor, param, value);
    // What follows a bare "--" is not for the stub.
    if (!value && strcmp(param, "--") == 0) break;
    apply_word(param, value);
  }
  return EFI_SUCCESS;
}

}  // namespace quarn
