// What the probe in a measured image tells the benchmark's kernel. Its address travels in TPIDRRO_EL0.
#pragma once

#include <cstdint>

namespace quarn::bench {

// The memory is in bytes, and only what the image itself asked for.
struct record {
  uint64_t ticks_at_entry;
  uint64_t pages;
  uint64_t most_pages;
  uint64_t pools;  // All together, whether freed or not.
};

inline uint64_t read_ticks() {
  uint64_t ticks;
  asm volatile("isb; mrs %0, cntvct_el0" : "=r"(ticks));
  return ticks;
}

}  // namespace quarn::bench
