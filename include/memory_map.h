// Snapshots of the firmware's memory map.
#pragma once

#include "address.h"
#include "pool.h"

namespace quarn {

inline constexpr EFI_GUID BOOT_MEMORY_MAP_TABLE_GUID = "68BB7D31-507D-4AD9-A0D5-AC1398DF6D4F"_guid;
inline constexpr uint64_t MEMORY_MAP_SLACK_DESCRIPTORS = 32;

// One pool: this header, then `capacity` bytes of room for descriptors. The kernel reads the final one.
struct boot_memory_map {
  uint64_t memory_map_size;
  uint64_t descriptor_size;
  uint32_t descriptor_version;
  uint64_t map_key;
  uint64_t capacity;

  EFI_MEMORY_DESCRIPTOR* descriptors() { return behind<EFI_MEMORY_DESCRIPTOR>(this); }

  struct iterator {
    uint64_t address;
    uint64_t stride;
    EFI_MEMORY_DESCRIPTOR& operator*() const { return *at_address<EFI_MEMORY_DESCRIPTOR>(address); }
    void operator++() { address += stride; }
    bool operator!=(uint64_t end) const { return address < end; }
  };
  iterator begin() { return {address_of(descriptors()), descriptor_size}; }
  uint64_t end() { return address_of(descriptors()) + memory_map_size; }
};
static_assert(offsetof(boot_memory_map, descriptor_size) == 8);
static_assert(offsetof(boot_memory_map, descriptor_version) == 16);
static_assert(offsetof(boot_memory_map, map_key) == 24);
static_assert(offsetof(boot_memory_map, capacity) == 32 && sizeof(boot_memory_map) == 40);

// What the firmware tells of its map when given no room for it.
struct memory_map_shape {
  uint64_t size = 0;
  uint64_t descriptor_size = 0;
  uint32_t descriptor_version = 0;
};
EFI_STATUS probe_memory_map(memory_map_shape& shape);

// Reads the present map into a new pool. With `install`, the pool is also a configuration table, which the
// caller must withdraw before letting it go. A failure leaves nothing allocated or installed.
EFI_STATUS fetch_memory_map(pool<boot_memory_map>& map, bool install);

// Reads the present map into the room that `map` has. Allocates nothing.
EFI_STATUS read_memory_map(boot_memory_map& map);

}  // namespace quarn
