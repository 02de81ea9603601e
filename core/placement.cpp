#include "core/placement.h"

#include <algorithm>

#include "carried.h"
#include "memory_map.h"
#include "pages.h"
#include "stub_options.h"

namespace quarn {
namespace {

bool is_usable(const EFI_MEMORY_DESCRIPTOR& region) {
  if (region.Type != EfiConventionalMemory || (region.Attribute & EFI_MEMORY_HOT_PLUGGABLE)) return false;
  return !(region.Attribute & EFI_MEMORY_SP) || !soft_reserved_memory_honoured();
}

bool is_mirrored(const EFI_MEMORY_DESCRIPTOR& region) { return region.Attribute & EFI_MEMORY_MORE_RELIABLE; }

// Where a block may lie. A slot is an aligned address at which the whole of it fits into one usable region.
struct slot_rule {
  uint64_t size;
  uint64_t alignment;
  uint64_t minimum;
  uint64_t maximum;

  uint64_t first_slot(const EFI_MEMORY_DESCRIPTOR& region) const {
    return round_up(std::max(region.PhysicalStart, minimum), alignment);
  }

  uint64_t count_slots(const EFI_MEMORY_DESCRIPTOR& region) const {
    if (!is_usable(region) || region.NumberOfPages == 0) return 0;
    const uint64_t last_byte =
        std::min(region.PhysicalStart + region.NumberOfPages * EFI_PAGE_SIZE - 1, maximum);
    if (last_byte + 1 < size) return 0;
    const uint64_t last_slot = round_down(last_byte + 1 - size, alignment);
    // Compared before rounding up, which could wrap.
    if (last_slot < std::max(region.PhysicalStart, minimum)) return 0;
    return ((last_slot - first_slot(region)) >> std::countr_zero(alignment)) + 1;
  }
};

EFI_STATUS allocate_at(uint64_t slot, uint64_t size, EFI_MEMORY_TYPE type, uint64_t& address) {
  const EFI_STATUS status = boot_services().AllocatePages(AllocateAddress, type, size / EFI_PAGE_SIZE, &slot);
  if (status == EFI_SUCCESS) address = slot;
  return status;
}

}  // namespace

EFI_STATUS place_image_randomly(uint64_t size, uint64_t alignment, uint64_t& address, uint32_t seed,
                                EFI_MEMORY_TYPE type, uint64_t minimum, uint64_t maximum) {
  pool<boot_memory_map> map;
  if (EFI_STATUS status = fetch_memory_map(map, false)) return status;
  if (EFI_STATUS status = round_up_to_granule(size)) return status;
  alignment = std::max(alignment, ALLOC_GRANULE);
  const slot_rule rule{size, alignment, minimum == 0 ? alignment : minimum, maximum};

  uint64_t all = 0;
  uint64_t mirrored = 0;
  for (EFI_MEMORY_DESCRIPTOR& region : *map) {
    // The map is our own copy, so VirtualStart is free to keep the count.
    const uint64_t slots = region.VirtualStart = rule.count_slots(region);
    all += slots;
    if (is_mirrored(region)) mirrored += slots;
  }

  uint64_t target = ((mirrored > 0 ? mirrored : all) * seed) >> 32;
  for (const EFI_MEMORY_DESCRIPTOR& region : *map) {
    if (mirrored > 0 && !is_mirrored(region)) continue;
    const uint64_t slots = region.VirtualStart;
    if (target < slots) return allocate_at(rule.first_slot(region) + target * alignment, size, type, address);
    target -= slots;
  }
  return EFI_OUT_OF_RESOURCES;
}

CARRIED EFI_STATUS alloc_first_fit_above(uint64_t size, uint64_t alignment, uint64_t& address,
                                         uint64_t minimum) {
  pool<boot_memory_map> map;
  if (EFI_STATUS status = fetch_memory_map(map, false)) return status;
  if (EFI_STATUS status = round_up_to_granule(size)) return status;
  const slot_rule rule{size, std::max(alignment, ALLOC_GRANULE), minimum, ANY_ADDRESS};

  for (const EFI_MEMORY_DESCRIPTOR& region : *map) {
    if (rule.count_slots(region) == 0) continue;
    if (allocate_at(rule.first_slot(region), size, EfiLoaderData, address) == EFI_SUCCESS) return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

}  // namespace quarn
