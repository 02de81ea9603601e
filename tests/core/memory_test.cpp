/*
 * Checks how the stub fetches the memory map and allocates pages, from plain limits and alignment
 * up to random and first-fit placement. Each case gives the simulator a memory map of its own,
 * makes one request and compares address and status. What is still held afterwards shows whether
 * surplus pages and failed attempts were given back.
 */
#include "core/placement.h"
#include "memory_map.h"
#include "pages.h"
#include "stub_options.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

constexpr uint64_t B = 8 * GiB;
// No allocation can yield this unaligned value, so finding it afterwards proves that a failed call
// left the address alone.
constexpr uint64_t UNTOUCHED = 1;

TEST(MemoryMap, HasRoomForThirtyTwoMoreDescriptors) {
  for (const size_t growth : {32, 33}) {
    simulator firmware;
    // The hook grows the map after the buffer has been sized and before the map is read into it,
    // which is the moment the spare room is for.
    firmware.calls.before("InstallConfigurationTable", [&](int) {
      firmware.memory.map.insert(firmware.memory.map.end(), growth, runtime_region(B, 4 * KiB));
      return EFI_SUCCESS;
    });
    pool<boot_memory_map> map;
    const EFI_STATUS status = fetch_memory_map(map, true);
    if (growth == 33) {
      EXPECT_EQ(status, EFI_BUFFER_TOO_SMALL);
      EXPECT_THAT(firmware.memory.pools, IsEmpty());
      continue;
    }
    // The kernel reads this table after boot services have ended, so its memory must be of a type
    // that survives them.
    EXPECT_EQ(firmware.memory.pools.at(map.hand_over()).type, EfiACPIReclaimMemory);
    // These are the map's size, the descriptor size, the version, four bytes of padding that stay
    // unwritten, the key and the buffer size, and then the descriptors. Map and buffer size are
    // equal because 35 descriptors fill the buffer.
    EXPECT_EQ(firmware.table_bytes(MEMORY_MAP_TABLE),
              u64(35 * 56) + u64(56) + u32(1) + std::string(4, FRESH_BYTE) + u64(firmware.memory.map_key) +
                  u64(35 * 56) + firmware.memory.descriptors());
  }
}

TEST(MemoryMap, AProbeThatSucceedsIsAnError) {
  simulator firmware;
  // An empty map fits even a buffer of size zero, so the first call succeeds and no needed size is
  // learnt.
  firmware.memory.map.clear();
  pool<boot_memory_map> map;
  EXPECT_EQ(fetch_memory_map(map, false), EFI_LOAD_ERROR);
}

TEST(Pages, ExactlyTheAlignedBlockStaysWhereverTheFirmwarePutsIt) {
  for (const uint64_t alignment : {0UL, 2 * MiB}) {
    // Moving the end of memory in 4 KiB steps over 64 KiB tries each offset a block can have from
    // an aligned address.
    for (uint64_t top = 8 * MiB - 64 * KiB; top <= 8 * MiB; top += 4 * KiB) {
      simulator firmware;
      firmware.memory.map = {{B, top}};
      uint64_t address;
      ASSERT_EQ(alloc_aligned_pages_below(100 * KiB, address, ANY_ADDRESS, alignment, EfiLoaderCode),
                EFI_SUCCESS);
      EXPECT_EQ(address % std::max(alignment, 64 * KiB), 0U);
      // 100 KiB are rounded up to two 64 KiB units, and pages taken only to reach the alignment
      // must be gone again.
      EXPECT_THAT(firmware.memory.taken_pages(),
                  ElementsAre(region{address, 128 * KiB, 0, EfiLoaderCode, true}));
      release_pages(100 * KiB, address);
      EXPECT_THAT(firmware.held(), IsEmpty());
    }
  }
}

TEST(Pages, KeepToTheirLimits) {
  // The maximum is the last address the block may touch: with B + 1 MiB - 1 it ends flush with
  // that limit, and one less pushes it down by a whole 64 KiB. The sizes at the end either wrap
  // when rounded up or are simply too large.
  const std::tuple<uint64_t, uint64_t, EFI_STATUS, uint64_t> cases[] = {
      {1, B + MiB - 1, EFI_SUCCESS, B + MiB - 64 * KiB},
      {1, B + MiB - 2, EFI_SUCCESS, B + MiB - 128 * KiB},
      {1, ANY_ADDRESS, EFI_SUCCESS, (1UL << 48) - 64 * KiB},
      {1, B - 1, EFI_OUT_OF_RESOURCES, UNTOUCHED},
      {1, 0xFFFE, EFI_NOT_FOUND, UNTOUCHED},
      {UINT64_MAX, ANY_ADDRESS, EFI_OUT_OF_RESOURCES, UNTOUCHED},
      {UINT64_MAX - 0xFFFE, ANY_ADDRESS, EFI_OUT_OF_RESOURCES, UNTOUCHED},
      {UINT64_MAX - 0xFFFF, ANY_ADDRESS, EFI_OUT_OF_RESOURCES, UNTOUCHED},
  };
  for (const auto& [size, maximum, status, expected] : cases) {
    simulator firmware;
    firmware.memory.map = {{B, 1UL << 50}};
    uint64_t address = UNTOUCHED;
    EXPECT_EQ(alloc_pages_below(size, address, maximum), status);
    EXPECT_EQ(address, expected);
    // Success holds exactly one allocation, and failure none.
    EXPECT_EQ(firmware.held().size(), status == EFI_SUCCESS);
  }
}

TEST(Pages, ASizeThatWrapsOnlyWithTheAlignmentsSlackIsRefused) {
  simulator firmware;
  uint64_t address;
  // This size is already a multiple of 64 KiB, so rounding leaves it alone and only the slack for
  // 2 MiB would overflow.
  EXPECT_EQ(alloc_aligned_pages_below(UINT64_MAX - 0xFFFF, address, ANY_ADDRESS, 2 * MiB, EfiLoaderData),
            EFI_OUT_OF_RESOURCES);
  EXPECT_THAT(firmware.held(), IsEmpty());
}

// A region with this many slots for 16 MiB.
region with_slots(uint64_t start, uint64_t slots, uint64_t attributes = 0) {
  // The first slot needs the full 16 MiB and each further one 64 KiB more, so 0 slots means 64 KiB
  // too little.
  return {start, 16 * MiB + (slots - 1) * 64 * KiB, attributes};
}

TEST(Placement, TheSeedPicksAmongTheUsableSlots) {
  constexpr uint64_t MIRRORED = 0x10000, SOFT_RESERVED = 0x40000, HOT_PLUGGABLE = 0x100000, NONE = UNTOUCHED;
  // The seed is scaled to the number of slots: 64 MiB offer 769 places for 16 MiB, and HALF picks
  // number 384, which is 24 MiB in. Over regions of 10 and 30 slots it picks number 20, the
  // eleventh of the second.
  constexpr uint32_t HALF = 0x80000000, LAST = UINT32_MAX;
  const struct {
    const char* name;
    std::vector<region> map;
    uint32_t seed;
    uint64_t expected;
    uint64_t alignment = 0;
    // One byte short of 16 MiB, so the size has to be rounded up first.
    uint64_t size = 16 * MiB - 1;
    bool nosoftreserve = false;
  } cases[] = {
      {"first", {{B, 64 * MiB}}, 0, B},
      {"middle", {{B, 64 * MiB}}, HALF, B + 24 * MiB},
      {"last", {{B, 64 * MiB}}, LAST, B + 48 * MiB},
      {"wide alignment", {{B + 4 * KiB, 65 * MiB}}, LAST, B + 48 * MiB, 2 * MiB},
      {"second region", {with_slots(B, 10), with_slots(2 * B, 30)}, HALF, 2 * B + 640 * KiB},
      {"mirrored", {with_slots(B, 10), with_slots(2 * B, 5, MIRRORED)}, HALF, 2 * B + 128 * KiB},
      {"mirrored but small", {with_slots(B, 1), with_slots(2 * B, 0, MIRRORED)}, LAST, B},
      {"never address 0", {{0, 64 * MiB}}, 0, 2 * MiB, 2 * MiB},
      {"address limit", {{(1UL << 48) - GiB, 2 * GiB}}, LAST, (1UL << 48) - 16 * MiB},
      {"unaligned", {with_slots(B + 4 * KiB, 1)}, 0, NONE},
      {"empty at 0", {{0, 0}}, 0, NONE},
      {"in use", {runtime_region(B, GiB)}, 0, NONE},
      {"hot-pluggable", {{B, GiB, HOT_PLUGGABLE}}, 0, NONE, 0, MiB, true},
      {"soft-reserved", {{B, GiB, SOFT_RESERVED}}, 0, NONE},
      {"soft-reserved but allowed", {{B, GiB, SOFT_RESERVED}}, 0, B, 0, MiB, true},
      {"size that wraps", {{B, GiB}}, 0, NONE, 0, UINT64_MAX - 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    simulator firmware;
    firmware.memory.map = c.map;
    // Set for each case, since the option is a global that the previous case may have changed.
    opt_nosoftreserve = c.nosoftreserve;
    uint64_t address = UNTOUCHED;
    EXPECT_EQ(
        place_image_randomly(c.size, c.alignment, address, c.seed, EfiLoaderCode, 0, ALLOC_ADDRESS_LIMIT),
        c.expected == NONE ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS);
    EXPECT_EQ(address, c.expected);
    if (c.expected != NONE) release_pages(c.size, address);
    EXPECT_THAT(firmware.held(), IsEmpty());
  }
}

TEST(Placement, FirstFitPassesOverWhatIsTooLowTooSmallOrRefused) {
  simulator firmware;
  firmware.memory.map = {{B, MiB}, {2 * B, 64 * KiB}, {3 * B, MiB}, {4 * B + 4 * KiB, MiB}, {5 * B, MiB}};
  firmware.calls.fail("AllocatePages", EFI_NOT_FOUND, 1);
  uint64_t address;
  // The request becomes 128 KiB. The first region has only 64 KiB above the minimum, the second is
  // too small, and the firmware refuses the third. The fourth starts 4 KiB off, so its first
  // aligned address is 64 KiB in.
  ASSERT_EQ(alloc_first_fit_above(65 * KiB, 0, address, B + MiB - 64 * KiB), EFI_SUCCESS);
  EXPECT_EQ(address, 4 * B + 64 * KiB);
  EXPECT_EQ(alloc_first_fit_above(2 * MiB, 0, address, 0), EFI_NOT_FOUND);
  EXPECT_EQ(alloc_first_fit_above(UINT64_MAX, 0, address, 0), EFI_OUT_OF_RESOURCES);
  // Only the successful request still holds pages.
  EXPECT_THAT(firmware.held(), ElementsAre("pages of 131072"));
}

}  // namespace
}  // namespace quarn::sim
