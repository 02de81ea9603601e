#pragma once

#include <string_view>

#include "uefi/loaded_image.h"

namespace quarn {

// Loads every file that `option_name` (such as u"dtb=") names in the raw load options, back to back, into
// one block of pages that the caller then owns. The block lies below `soft_limit` if there is room, and
// always below `hard_limit`.
//
// EFI_NOT_READY, with null and 0 stored, means that no file is named or that all are empty. Any other
// failure has been reported, holds nothing and stores nothing.
EFI_STATUS load_files_named_on_cmdline(const EFI_LOADED_IMAGE_PROTOCOL& loaded_image,
                                       std::u16string_view option_name, uint64_t soft_limit,
                                       uint64_t hard_limit, void** block_address, uint64_t* block_size);

}  // namespace quarn
