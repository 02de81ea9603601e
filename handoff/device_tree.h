// The device tree that the kernel receives.
#pragma once

#include "handoff/tree_source.h"
#include "memory_map.h"

namespace quarn {

inline constexpr uint64_t DEVICE_TREE_BUFFER_SIZE = 0x200000;

// Builds and packs the tree in `tree`, a buffer of DEVICE_TREE_BUFFER_SIZE bytes: the source without its
// memory reservations, and with our /chosen properties. Those that describe the memory map are placeholders.
EFI_STATUS build_device_tree(void* tree, const tree_source& source, const char* command_line);

// Overwrites the placeholders. Allocates nothing, and changes no length in the tree.
EFI_STATUS record_memory_map(void* tree, boot_memory_map& map);

}  // namespace quarn
