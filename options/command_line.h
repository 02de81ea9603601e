#pragma once

#include "pool.h"
#include "uefi/loaded_image.h"

namespace quarn {

// Measures the load options, converts them into a UTF-8 line (which may be empty) and applies the image's
// own options from it. A failure is reported, and leaves `command_line` alone.
EFI_STATUS acquire_command_line(const EFI_LOADED_IMAGE_PROTOCOL& loaded_image, pool<char>& command_line);

}  // namespace quarn
