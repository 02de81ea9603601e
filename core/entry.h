#pragma once

#include "uefi/system_table.h"

namespace quarn {

// Where the firmware starts the image. It returns only when the boot failed, with the failing step's status.
extern "C" EFI_STATUS compressed_image_entry(EFI_HANDLE image_handle, EFI_SYSTEM_TABLE* system_table);

}  // namespace quarn
