// The virtual addresses of the runtime regions.
#pragma once

#include "memory_map.h"

namespace quarn {

// Room for copies of the runtime descriptors: as much as the whole memory map took when it was probed.
struct virtual_map_buffer {
  pool<EFI_MEMORY_DESCRIPTOR> descriptors;
  memory_map_shape shape;
};

EFI_STATUS prepare_virtual_map_buffer(virtual_map_buffer& virtual_map);

// Writes the VirtualStart of every runtime region into `map`, and copies those descriptors to `virtual_map`.
// With opt_novamap, each stays at its physical address and none is copied. EFI_LOAD_ERROR if they do not fit.
EFI_STATUS assign_runtime_virtual_addresses(boot_memory_map& map, virtual_map_buffer& virtual_map,
                                            int32_t& count);

// Moves the runtime services, once boot services have ended. If the firmware refuses, all ones in each
// runtime region's VirtualStart tell the kernel so.
void set_runtime_virtual_map(boot_memory_map& map, const virtual_map_buffer& virtual_map, int32_t count);

}  // namespace quarn
