#include "memory_map.h"

namespace quarn {

EFI_STATUS probe_memory_map(memory_map_shape& shape) {
  shape = {};
  uint64_t key;
  const EFI_STATUS status = boot_services().GetMemoryMap(&shape.size, nullptr, &key, &shape.descriptor_size,
                                                         &shape.descriptor_version);
  return status == EFI_BUFFER_TOO_SMALL ? EFI_SUCCESS : EFI_LOAD_ERROR;
}

EFI_STATUS fetch_memory_map(pool<boot_memory_map>& map, bool install) {
  memory_map_shape shape;
  if (EFI_STATUS status = probe_memory_map(shape)) return status;

  const uint64_t capacity = shape.size + MEMORY_MAP_SLACK_DESCRIPTORS * shape.descriptor_size;
  const EFI_MEMORY_TYPE type = install ? EfiACPIReclaimMemory : EfiLoaderData;
  pool<boot_memory_map> block;
  if (EFI_STATUS status = block.allocate(type, sizeof(boot_memory_map) + capacity)) return status;

  // Installing a table may allocate, so it comes before the map is read.
  if (install) {
    if (EFI_STATUS status = install_table(BOOT_MEMORY_MAP_TABLE_GUID, block.get())) return status;
  }
  block->capacity = capacity;
  if (EFI_STATUS status = read_memory_map(*block)) {
    if (install) withdraw_table(BOOT_MEMORY_MAP_TABLE_GUID);
    return status;
  }
  map = std::move(block);
  return EFI_SUCCESS;
}

EFI_STATUS read_memory_map(boot_memory_map& map) {
  map.memory_map_size = map.capacity;
  return boot_services().GetMemoryMap(&map.memory_map_size, map.descriptors(), &map.map_key,
                                      &map.descriptor_size, &map.descriptor_version);
}

}  // namespace quarn
