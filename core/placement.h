// Allocations at an address that the image chooses from the memory map. Both take only conventional memory
// that is neither hot-pluggable nor, unless the options allow it, soft-reserved. Sizes and alignments count
// as in pages.h, and the block is released in the same way. A failure leaves `address` alone.
#pragma once

#include "uefi/memory.h"

namespace quarn {

// Counts every aligned start at which the block fits between `minimum` and `maximum`, and takes the one at
// the fraction seed / 2^32 of that count. If any such slot lies in mirrored memory, only those count.
// Address 0 is never taken. EFI_OUT_OF_RESOURCES when there is no slot.
EFI_STATUS place_image_randomly(uint64_t size, uint64_t alignment, uint64_t& address, uint32_t seed,
                                EFI_MEMORY_TYPE type, uint64_t minimum, uint64_t maximum);

// Loader data, in the first region of the map that has room at or above `minimum`; else EFI_NOT_FOUND.
EFI_STATUS alloc_first_fit_above(uint64_t size, uint64_t alignment, uint64_t& address, uint64_t minimum);

}  // namespace quarn
