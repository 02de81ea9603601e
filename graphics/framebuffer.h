#pragma once

#include "graphics/display_table.h"

namespace quarn {

// Picks a graphics device, sets the mode that the options ask for, and describes the mode then in force.
// It fails, silently and with the record untouched, only when there is no device with a frame buffer.
EFI_STATUS configure_framebuffer(display_info_record& record);

}  // namespace quarn
