// The demo kernel reads all that it is handed by offsets of its own, never through the image's declarations,
// so that a mistake in a layout is not mirrored here.
#pragma once

#include "demo/board.h"

namespace demo {

inline uint64_t u8(uint64_t address) { return *reinterpret_cast<const uint8_t*>(address); }
inline uint64_t u16(uint64_t address) { return u8(address) | u8(address + 1) << 8; }
inline uint64_t u32(uint64_t address) { return u16(address) | u16(address + 2) << 16; }
inline uint64_t u64(uint64_t address) { return u32(address) | u32(address + 4) << 32; }

inline uint64_t big_endian(uint64_t address, uint64_t length = 4) {
  uint64_t value = 0;
  for (uint64_t i = 0; i < length; ++i) value = value << 8 | u8(address + i);
  return value;
}

inline const char* text_at(uint64_t address) { return reinterpret_cast<const char*>(address); }

inline bool same_text(const char* left, const char* right) {
  for (; *left == *right; ++left, ++right) {
    if (*left == '\0') return true;
  }
  return false;
}

inline bool all_zero(uint64_t start, uint64_t end) {
  while (start < end && u8(start) == 0) ++start;
  return start == end;
}

inline void put_bytes(uint64_t address, uint64_t length) {
  for (uint64_t i = 0; i < length; ++i) put_digits(u8(address + i), 16, 2);
}

// The number that the POSIX command cksum prints.
inline uint64_t cksum(uint64_t address, uint64_t length) {
  uint32_t crc = 0;
  const auto add = [&crc](uint32_t byte) {
    crc ^= byte << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc << 1) ^ (crc >> 31 ? 0x04C11DB7 : 0);
  };
  for (uint64_t i = 0; i < length; ++i) add(u8(address + i));
  for (; length != 0; length >>= 8) add(length & 0xFF);
  return ~crc;
}

}  // namespace demo
