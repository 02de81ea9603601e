// Addresses and raw bytes. The firmware maps memory one to one, so a pointer is a physical address.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace quarn {

inline uint64_t address_of(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

template <typename T = void>
T* at_address(uint64_t address) {
  return reinterpret_cast<T*>(address);
}

// The variable part of a record, which begins where its fixed part ends.
template <typename T, typename Header>
T* behind(Header* header) {
  return reinterpret_cast<T*>(header + 1);
}

template <typename T>
T read_unaligned(const void* source) {
  return std::bit_cast<T>(*static_cast<const std::array<uint8_t, sizeof(T)>*>(source));
}

// The alignment is a power of two. Rounding up wraps to 0 at the very top.
constexpr uint64_t round_down(uint64_t value, uint64_t alignment) { return value & ~(alignment - 1); }
constexpr uint64_t round_up(uint64_t value, uint64_t alignment) {
  return round_down(value + alignment - 1, alignment);
}

}  // namespace quarn
