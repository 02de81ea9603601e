/*
 * Keeps the memory map as a list of regions and backs the RAM part of it with one fixed host
 * mapping. Allocating pages carves a piece out of a free region and opens it to access; freeing
 * closes it, marks it free and merges it with its neighbours. Pools come from the host's heap and
 * leave the regions alone. Both kinds of change raise map_key, which tells a current copy of the
 * map from a stale one.
 */
#include "tests/firmware/memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include "tests/firmware/calls.h"

namespace quarn::sim {
namespace {

// True if any of the range is RAM.
bool set_access(uint64_t& start, uint64_t& end, int access) {
  // The caller's variables are clipped too; allocate_pages relies on that to fill only what lies
  // in RAM.
  start = std::max(start, RAM_START);
  end = std::min(end, RAM_START + RAM_SIZE);
  return start < end && mprotect(at_address(start), end - start, access) == 0;
}

// Comparing differences instead of sums keeps a start near the top of the address space from
// wrapping.
bool holds(const region& outer, uint64_t start, uint64_t size) {
  return start >= outer.start && size <= outer.size && start - outer.start <= outer.size - size;
}

}  // namespace

memory::memory() {
  constexpr int FLAGS = MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE;
  // Being static, the mapping is made once and serves later objects too; the destructor only
  // closes it.
  static void* const ram = mmap(at_address(RAM_START), RAM_SIZE, PROT_NONE, FLAGS, -1, 0);
  require(ram == at_address(RAM_START), "the host leaves the addresses of the simulated RAM free");
}

memory::~memory() {
  for (const auto& [block, details] : pools) std::free(block);
  mprotect(at_address(RAM_START), RAM_SIZE, PROT_NONE);
}

void memory::retype(std::vector<region>::iterator holder, const region& part) {
  region head = *holder, tail = *holder;
  head.size = part.start - head.start;
  tail.start = part.end();
  // With a part of 2 pages that starts 3 pages into a region of 10, the head is 3 pages and the
  // tail 10 - (3 + 2) = 5.
  tail.size -= head.size + part.size;
  *holder = part;
  // Inserting may move the vector's storage, so holder is taken anew from the result. It must mark
  // the part again before the head goes in ahead of it.
  if (tail.size != 0) holder = map.insert(holder + 1, tail) - 1;
  if (head.size != 0) map.insert(holder, head);
  ++map_key;
}

EFI_STATUS memory::allocate_pages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, uint64_t pages,
                                  uint64_t& address) {
  require(how == AllocateMaxAddress || address % EFI_PAGE_SIZE == 0,
          "pages are asked for at a page's address");
  if (pages == 0 || pages > UINT64_MAX / EFI_PAGE_SIZE) return EFI_OUT_OF_RESOURCES;
  const uint64_t size = pages * EFI_PAGE_SIZE;

  for (auto free = map.end(); free != map.begin();) {
    if ((--free)->type != EfiConventionalMemory) continue;
    uint64_t start = address;
    // The address is the last byte allowed, hence the + 1. Two pages below 0xFFFFFFFF, from free
    // RAM that ends at 0x41FFD000, start at 0x41FFB000. Should the subtraction wrap, holds refuses
    // the result.
    if (how == AllocateMaxAddress)
      start = std::min(free->end(), round_down(address + 1, EFI_PAGE_SIZE)) - size;
    if (!holds(*free, start, size)) continue;

    retype(free, {start, size, free->attributes, type, true});
    address = start;
    uint64_t end = start + size;
    if (set_access(start, end, PROT_READ | PROT_WRITE))
      std::memset(at_address(start), FRESH_BYTE, end - start);
    return EFI_SUCCESS;
  }
  return how == AllocateAddress ? EFI_NOT_FOUND : EFI_OUT_OF_RESOURCES;
}

void memory::free_pages(uint64_t address, uint64_t pages) {
  const uint64_t size = pages * EFI_PAGE_SIZE;
  const auto holder =
      std::ranges::find_if(map, [=](const region& r) { return r.taken && holds(r, address, size); });
  require(holder != map.end() && size != 0 && address % EFI_PAGE_SIZE == 0,
          "only pages that are held are freed");
  retype(holder, {address, size, holder->attributes});
  uint64_t end = address + size;
  set_access(address, end, PROT_NONE);

  // Going downwards lets a merged region merge again: free runs of 3, 2 and 5 pages become 3 and
  // 7, then 10. The comparison asks for an adjacent region that is free, not taken and equal in
  // attributes.
  for (size_t i = map.size() - 1; i > 0; --i) {
    region& lower = map[i - 1];
    if (lower.type != EfiConventionalMemory || map[i] != region{lower.end(), map[i].size, lower.attributes})
      continue;
    lower.size += map[i].size;
    map.erase(map.begin() + static_cast<ptrdiff_t>(i));
  }
}

std::vector<region> memory::taken_pages() const {
  std::vector<region> taken;
  std::ranges::copy_if(map, std::back_inserter(taken), &region::taken);
  return taken;
}

void* memory::allocate_pool(EFI_MEMORY_TYPE type, uint64_t size) {
  if (size > RAM_SIZE) return nullptr;
  void* block = std::memset(std::malloc(size), FRESH_BYTE, size);
  pools[block] = {type, size};
  ++map_key;
  return block;
}

void* memory::pool_with(const std::string& bytes) {
  void* block = allocate_pool(EfiLoaderData, bytes.size());
  std::ranges::copy(bytes, static_cast<char*>(block));
  return block;
}

void memory::free_pool(void* block) {
  require(pools.contains(block), "only a pool that is held is freed");
  // The contents and size are read while the entry and the block still exist.
  freed_pools.push_back(bytes_at(block, pools[block].size));
  pools.erase(block);
  std::free(block);
  ++map_key;
}

std::string memory::descriptors() const {
  std::string bytes;
  for (const region& r : map) {
    // Five fields of 8 bytes make 40, and noise fills the other 16, so a reader has to step by the
    // descriptor size that it was told.
    bytes += u64(r.type) + u64(r.start) + u64(0) + u64(r.size / EFI_PAGE_SIZE) + u64(r.attributes);
    bytes += noise(DESCRIPTOR_SIZE - 40);
  }
  return bytes;
}

}  // namespace quarn::sim
