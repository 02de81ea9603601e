#pragma once

#include "address.h"
#include "processor.h"

namespace quarn {

constexpr uint64_t kernel_entry_offset() { return 0; }

// The kernel starts in the state in which the firmware ran us: its exception level, MMU and caches on.
[[noreturn]] inline void jump_to_kernel(uint64_t kernel_address, const void* device_tree) {
  processor::call_without_return(address_of(device_tree), 0, 0, 0, kernel_address + kernel_entry_offset());
}

}  // namespace quarn
