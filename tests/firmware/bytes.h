// Raw bytes as strings, so that tests spell layouts out instead of borrowing the image's declarations.
#pragma once

#include <cstdint>
#include <string>

#include "address.h"

namespace quarn::sim {

using namespace std::string_literals;

inline constexpr uint64_t KiB = 1 << 10, MiB = 1 << 20, GiB = 1 << 30;

inline std::string bytes_at(const void* start, size_t size) {
  return {static_cast<const char*>(start), size};
}
inline std::string bytes_at(uint64_t address, size_t size) { return bytes_at(at_address(address), size); }
std::string bytes_of(const auto& value) { return bytes_at(&value, sizeof value); }

// Little-endian, like every host that the tests run on.
inline std::string u8(uint8_t value) { return bytes_of(value); }
inline std::string u16(uint16_t value) { return bytes_of(value); }
inline std::string u32(uint32_t value) { return bytes_of(value); }
inline std::string u64(uint64_t value) { return bytes_of(value); }
inline std::string utf16(std::u16string_view text) { return bytes_at(text.data(), 2 * text.size()); }
inline std::string zeros(size_t count) { return std::string(count, '\0'); }

// Bytes that differ from place to place and from seed to seed.
inline std::string noise(size_t count, uint32_t seed = 1) {
  std::string bytes = zeros(count);
  for (char& byte : bytes) byte = static_cast<char>((seed = seed * 1664525 + 1013904223) >> 24);
  return bytes;
}

}  // namespace quarn::sim
