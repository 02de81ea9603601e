#pragma once

#include <string_view>

#include "uefi/loaded_image.h"

namespace quarn {

// The whole units of the load options, NUL units included. Without a buffer the text is empty, whatever the
// size says.
inline std::u16string_view load_options_text(const EFI_LOADED_IMAGE_PROTOCOL& loaded_image) {
  if (!loaded_image.LoadOptions) return {};
  return {static_cast<const char16_t*>(loaded_image.LoadOptions), loaded_image.LoadOptionsSize / 2};
}

}  // namespace quarn
