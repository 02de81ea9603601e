#pragma once

#include "uefi/loaded_image.h"

namespace quarn {

// Prepares all that the kernel expects to find, leaves boot services and enters it. It returns only on a
// failure, which has been reported; the tables installed until then stay, except the display's.
EFI_STATUS boot_decompressed_kernel(EFI_HANDLE image_handle, const EFI_LOADED_IMAGE_PROTOCOL& loaded_image,
                                    uint64_t kernel_address, const char* command_line);

}  // namespace quarn
