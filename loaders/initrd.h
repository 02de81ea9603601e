#pragma once

#include "uefi/loaded_image.h"

namespace quarn {

// Names both the device path on which a boot manager offers an initrd and the table that the kernel reads.
inline constexpr EFI_GUID QUARN_EFI_INITRD_MEDIA_GUID = "5568E427-68FC-4F3D-AC74-CA555231CC68"_guid;

struct initrd_table_record {
  uint64_t initrd_base;
  uint64_t initrd_size;
};

// Loads the initrd from a boot manager's LoadFile2 provider, or else from the "initrd=" files; measures it;
// and installs its table. Having none to load is a success. A failure is reported and leaves nothing behind.
// The limits are those of load_files_named_on_cmdline. `loaded_image` and `record_out` may be null.
EFI_STATUS load_initial_ramdisk(const EFI_LOADED_IMAGE_PROTOCOL* loaded_image, uint64_t soft_limit,
                                uint64_t hard_limit, initrd_table_record** record_out);

}  // namespace quarn
