#include "pages.h"

#include <algorithm>

#include "firmware.h"

namespace quarn {
namespace {

void free_range(uint64_t address, uint64_t size) {
  if (size != 0) (void)boot_services().FreePages(address, size / EFI_PAGE_SIZE);
}

}  // namespace

EFI_STATUS alloc_aligned_pages_below(uint64_t size, uint64_t& address, uint64_t maximum, uint64_t alignment,
                                     EFI_MEMORY_TYPE type) {
  maximum = std::min(maximum, ALLOC_ADDRESS_LIMIT);
  alignment = std::max(alignment, ALLOC_GRANULE);
  if (EFI_STATUS status = round_up_to_granule(size)) return status;
  if (maximum < alignment) return EFI_NOT_FOUND;

  // The firmware aligns to a page only. Take enough to hold an aligned block anywhere, then trim both ends.
  const uint64_t slack = alignment - EFI_PAGE_SIZE;
  if (size > UINT64_MAX - slack) return EFI_OUT_OF_RESOURCES;
  const uint64_t count = (size + slack) / EFI_PAGE_SIZE;
  uint64_t base = round_down(maximum + 1, alignment) - 1;
  if (EFI_STATUS status = boot_services().AllocatePages(AllocateMaxAddress, type, count, &base))
    return status;

  address = round_up(base, alignment);
  const uint64_t head = address - base;
  free_range(base, head);
  free_range(address + size, slack - head);
  return EFI_SUCCESS;
}

EFI_STATUS alloc_pages_below(uint64_t size, uint64_t& address, uint64_t maximum) {
  return alloc_aligned_pages_below(size, address, maximum, ALLOC_GRANULE, EfiLoaderData);
}

void release_pages(uint64_t size, uint64_t address) { free_range(address, round_up(size, ALLOC_GRANULE)); }

}  // namespace quarn
