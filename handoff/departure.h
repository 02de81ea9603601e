// The last steps, from the device tree to the kernel's first instruction.
#pragma once

#include "uefi/loaded_image.h"

namespace quarn {

// Returns only on a failure, which has been reported, after releasing the trees and the virtual map.
EFI_STATUS build_device_tree_and_leave(EFI_HANDLE image_handle, const EFI_LOADED_IMAGE_PROTOCOL& loaded_image,
                                       uint64_t kernel_address, const char* command_line);

}  // namespace quarn
