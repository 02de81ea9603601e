// Finding the volume on which a named file lies.
#pragma once

#include <array>

#include "owner.h"
#include "uefi/file.h"

namespace quarn {

inline void close_file(EFI_FILE_PROTOCOL* file) {
  if (file) (void)file->Close(file);
}
using open_file = owner<EFI_FILE_PROTOCOL, close_file>;

using file_name = std::array<char16_t, 256>;  // NUL-terminated.

// Null until the firmware's converter has been found.
inline EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL* device_path_from_text_cache = nullptr;

// Opens the root of the volume that `name` begins with, in device-path text, and reduces `name` to the path
// on it. A name without a volume is on `own_device`. Every failure is reported.
EFI_STATUS open_volume_of(file_name& name, EFI_HANDLE own_device, open_file& volume);

}  // namespace quarn
