#pragma once

#include "uefi/graphics.h"

namespace quarn {

// The number of the mode that fb_video_option asks for, or of the current mode when it asks for none that
// can be had. For "list" it prints the modes and waits for a key.
uint32_t choose_graphics_mode(EFI_GRAPHICS_OUTPUT_PROTOCOL& device);

}  // namespace quarn
