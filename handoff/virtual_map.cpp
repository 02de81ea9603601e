#include "handoff/virtual_map.h"

#include "string_routines.h"
#include "stub_options.h"

namespace quarn {
namespace {

constexpr uint64_t RUNTIME_VA_START = 0x20000000;
constexpr uint64_t RUNTIME_GRANULE = 0x10000;
constexpr uint64_t RUNTIME_LARGE_ALIGN = 0x200000;

// Takes the region's address from `next_free` upwards. The region keeps its offset within a granule, so that
// a kernel with 64 KiB pages can map it, and a large aligned one stays aligned, for a block mapping.
uint64_t take_virtual_address(const EFI_MEMORY_DESCRIPTOR& region, uint64_t& next_free) {
  const uint64_t head = region.PhysicalStart % RUNTIME_GRANULE;
  const uint64_t size = head + region.NumberOfPages * EFI_PAGE_SIZE;
  const bool large = size >= RUNTIME_LARGE_ALIGN && region.PhysicalStart % RUNTIME_LARGE_ALIGN == 0;
  const uint64_t base = round_up(next_free, large ? RUNTIME_LARGE_ALIGN : RUNTIME_GRANULE);
  next_free = base + size;
  return base + head;
}

}  // namespace

EFI_STATUS prepare_virtual_map_buffer(virtual_map_buffer& virtual_map) {
  if (EFI_STATUS status = probe_memory_map(virtual_map.shape)) return status;
  return virtual_map.descriptors.allocate(EfiLoaderData, virtual_map.shape.size);
}

EFI_STATUS assign_runtime_virtual_addresses(boot_memory_map& map, virtual_map_buffer& virtual_map,
                                            int32_t& count) {
  count = 0;
  uint64_t next_free = RUNTIME_VA_START;
  for (EFI_MEMORY_DESCRIPTOR& region : map) {
    if (!(region.Attribute & EFI_MEMORY_RUNTIME)) continue;
    if (opt_novamap) {
      region.VirtualStart = region.PhysicalStart;
      continue;
    }

    const uint64_t offset = count * map.descriptor_size;
    if (offset + map.descriptor_size > virtual_map.shape.size) return EFI_LOAD_ERROR;
    region.VirtualStart = take_virtual_address(region, next_free);
    memmove(at_address(address_of(virtual_map.descriptors.get()) + offset), &region, map.descriptor_size);
    ++count;
  }
  return EFI_SUCCESS;
}

void set_runtime_virtual_map(boot_memory_map& map, const virtual_map_buffer& virtual_map, int32_t count) {
  const memory_map_shape& shape = virtual_map.shape;
  const EFI_STATUS status =
      runtime_services().SetVirtualAddressMap(count * shape.descriptor_size, shape.descriptor_size,
                                              shape.descriptor_version, virtual_map.descriptors.get());
  if (status == EFI_SUCCESS) return;
  for (EFI_MEMORY_DESCRIPTOR& region : map) {
    if (region.Attribute & EFI_MEMORY_RUNTIME) region.VirtualStart = UINT64_MAX;
  }
}

}  // namespace quarn
