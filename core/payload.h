// From the compressed payload to a kernel that can run.
#pragma once

#include "uefi/base.h"

namespace quarn {

// Allocates zstd's workspace and tells the kernel's size in memory. A failure prints nothing.
EFI_STATUS prepare_payload_decompression(uint64_t& uncompressed_size);

// Decompresses into `destination` and makes the result ready to execute. Releases the workspace whatever
// the outcome. A failure is reported, and is EFI_LOAD_ERROR.
EFI_STATUS decompress_payload(void* destination, uint64_t capacity);

// For a boot that ends between the two.
void release_decompression_workspace();

}  // namespace quarn
