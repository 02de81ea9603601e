// The simulated firmware's pages, pools and memory map.
#pragma once

#include <map>
#include <vector>

#include "tests/firmware/bytes.h"
#include "uefi/memory.h"

namespace quarn::sim {

// Pages in this range are host memory at their own addresses, and can be touched only while allocated.
// Pages elsewhere are only entries in the map.
inline constexpr uint64_t RAM_START = 1 * GiB;
inline constexpr uint64_t RAM_SIZE = 32 * MiB;

inline constexpr char FRESH_BYTE = '\xA5';  // What new pages and pools are filled with.
inline constexpr uint64_t DESCRIPTOR_SIZE = 56;
inline constexpr uint32_t DESCRIPTOR_VERSION = 1;

struct region {
  uint64_t start;
  uint64_t size;
  uint64_t attributes = 0;
  EFI_MEMORY_TYPE type = EfiConventionalMemory;
  bool taken = false;  // By the image.

  uint64_t end() const { return start + size; }
  bool operator==(const region&) const = default;
};

inline region runtime_region(uint64_t start, uint64_t size) {
  return {start, size, EFI_MEMORY_RUNTIME, static_cast<EFI_MEMORY_TYPE>(6)};
}

class memory {
 public:
  struct pool_block {
    EFI_MEMORY_TYPE type;
    uint64_t size;
  };

  memory();
  memory(const memory&) = delete;
  ~memory();

  EFI_STATUS allocate_pages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, uint64_t pages, uint64_t& address);
  void free_pages(uint64_t address, uint64_t pages);
  std::vector<region> taken_pages() const;

  // Null for a size that no machine of ours has room for.
  void* allocate_pool(EFI_MEMORY_TYPE type, uint64_t size);
  void* pool_with(const std::string& bytes);
  void free_pool(void* block);

  std::string descriptors() const;

  // In the order in which the image sees it. RAM ends just short of an aligned address, as it may anywhere.
  std::vector<region> map{{RAM_START, RAM_SIZE - 12 * KiB},
                          runtime_region(2 * GiB + 72 * KiB, 12 * KiB),
                          runtime_region(3 * GiB, 2 * MiB)};
  uint64_t map_key = 1;
  std::map<void*, pool_block> pools;
  std::vector<std::string> freed_pools;  // What each held at that moment.

 private:
  void retype(std::vector<region>::iterator holder, const region& part);
};

}  // namespace quarn::sim
