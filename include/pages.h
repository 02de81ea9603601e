// Pages: the firmware's large allocations, always taken in whole granules.
#pragma once

#include <utility>

#include "address.h"
#include "uefi/memory.h"

namespace quarn {

inline constexpr uint64_t ALLOC_GRANULE = 0x10000;
inline constexpr uint64_t ALLOC_ADDRESS_LIMIT = 0xFFFFFFFFFFFF;
inline constexpr uint64_t ANY_ADDRESS = UINT64_MAX;

// EFI_OUT_OF_RESOURCES for a size so large that rounding it would wrap.
inline EFI_STATUS round_up_to_granule(uint64_t& size) {
  if (size > round_down(UINT64_MAX, ALLOC_GRANULE)) return EFI_OUT_OF_RESOURCES;
  size = round_up(size, ALLOC_GRANULE);
  return EFI_SUCCESS;
}

// A block whose last byte lies at or below both `maximum` and ALLOC_ADDRESS_LIMIT. The alignment is a power
// of two, and counts as at least a granule. A failure allocates nothing and leaves `address` alone.
EFI_STATUS alloc_aligned_pages_below(uint64_t size, uint64_t& address, uint64_t maximum, uint64_t alignment,
                                     EFI_MEMORY_TYPE type);

// The same, for loader data aligned to a granule.
EFI_STATUS alloc_pages_below(uint64_t size, uint64_t& address, uint64_t maximum);

// `size` is the size that was asked for.
void release_pages(uint64_t size, uint64_t address);

// Holds a block of pages, or nothing, and releases it at the end of its scope.
class pages {
 public:
  pages() = default;
  pages(uint64_t size, uint64_t address) : size_(size), address_(address) {}
  pages(const pages&) = delete;
  pages& operator=(pages&& other) noexcept {
    reset(std::exchange(other.size_, 0), other.address_);
    return *this;
  }
  ~pages() { release_pages(size_, address_); }

  EFI_STATUS allocate_below(uint64_t size, uint64_t maximum) {
    uint64_t address;
    if (EFI_STATUS status = alloc_pages_below(size, address, maximum)) return status;
    reset(size, address);
    return EFI_SUCCESS;
  }
  void reset(uint64_t size, uint64_t address) {
    release_pages(size_, address_);
    size_ = size;
    address_ = address;
  }
  // From here on somebody else releases the block, or nobody does.
  void hand_over() { size_ = 0; }

  uint64_t size() const { return size_; }
  uint64_t address() const { return address_; }
  uint8_t* data() const { return at_address<uint8_t>(address_); }

 private:
  uint64_t size_ = 0;
  uint64_t address_ = 0;
};

}  // namespace quarn
