/*
 * Boots the simulated firmware once and checks the state it ends in. Whether a kernel entry was
 * recorded, not the returned status, picks the set of checks. After a hand-off they go from the
 * registers to the tree at x0, and from /chosen to the memory map; after a return they look for
 * leftovers. The firmware's own records supply the expected values.
 */
#include "tests/firmware/verdict.h"

#include <libfdt.h>

#include "tests/firmware/tree.h"

namespace quarn::sim {
namespace {

uint64_t u64_in(const std::string& bytes, size_t offset) {
  return read_unaligned<uint64_t>(&bytes.at(offset));
}

// Blocks are expected in whole 64 KiB granules: a size of 70 KiB matches only a block of exactly
// 128 KiB.
bool is_taken(const simulator& firmware, uint64_t start, uint64_t size, EFI_MEMORY_TYPE type) {
  return std::ranges::any_of(firmware.memory.taken_pages(), [=](const region& pages) {
    return pages.start == start && pages.size == round_up(size, 64 * KiB) && pages.type == type;
  });
}

// Rebuilds the expected map from the firmware's descriptors and fills in the virtual address, at
// byte 16 of each runtime descriptor: all ones if SetVirtualAddressMap was refused, the physical
// address if it was not called. After a successful call the address comes from the map under test,
// and the comparison with the virtual map is what checks it.
void judge_memory_map(const simulator& firmware, const std::string& map) {
  const bool refused = firmware.calls.count("SetVirtualAddressMap") != 0 && !firmware.virtual_map;
  std::string expected = firmware.memory.descriptors();
  std::string runtime_descriptors;
  for (size_t at = 0; at < expected.size(); at += DESCRIPTOR_SIZE) {
    if (!(u64_in(expected, at + 32) & EFI_MEMORY_RUNTIME)) continue;
    const uint64_t physical = u64_in(expected, at + 8);
    const uint64_t mapped = firmware.virtual_map ? u64_in(map, at + 16) : refused ? UINT64_MAX : physical;
    runtime_descriptors += expected.replace(at + 16, 8, u64(mapped)).substr(at, DESCRIPTOR_SIZE);
  }
  require(map == expected, "the kernel gets the final memory map, with the virtual addresses in force");
  // Without a virtual map this compares the runtime descriptors with themselves and passes.
  require(firmware.virtual_map.value_or(runtime_descriptors) == runtime_descriptors,
          "the virtual map is the runtime regions of that map");
}

void judge_hand_off(const simulator& firmware, const kernel_entry& entry) {
  require(is_taken(firmware, entry.address, test_kernel().size(), EfiLoaderCode), "the kernel has its pages");
  require(bytes_at(entry.address, test_kernel().size()) == test_kernel(), "the kernel is intact");
  // The three elements that are not given are zero, so this compares x1 to x3 with 0.
  require(entry.x == std::array<uint64_t, 4>{entry.x[0]}, "x1 to x3 are 0");
  require(is_taken(firmware, entry.x[0], 2 * MiB, EfiLoaderData), "the tree has its pages");
  const void* tree = at_address(entry.x[0]);
  require(fdt_check_header(tree) == 0 && fdt_num_mem_rsv(tree) == 0, "x0 is a tree without reservations");

  property_map chosen = properties_of(tree, "/chosen");
  const uint64_t map = address_of(firmware.table(MEMORY_MAP_TABLE)) + 40;
  const size_t map_size = firmware.memory.descriptors().size();
  // A property that is missing reads as an empty string here, which equals none of these values.
  require(chosen["quarn,uefi-system-table"] == be64(address_of(&firmware.system_table)) &&
              chosen["quarn,uefi-mmap-start"] == be64(map) &&
              chosen["quarn,uefi-mmap-size"] == be32(map_size) &&
              chosen["quarn,uefi-mmap-desc-size"] == be32(DESCRIPTOR_SIZE) &&
              chosen["quarn,uefi-mmap-desc-ver"] == be32(DESCRIPTOR_VERSION),
          "/chosen describes the firmware");
  judge_memory_map(firmware, bytes_at(map, map_size));

  require(firmware.table_bytes(DISPLAY_TABLE) != zeros(64), "a display table is filled");
  require(firmware.open_files.empty() && firmware.timers.empty(), "no file or event is left open");
  // The command line and the virtual map; the kernel, the tree, its file and the initrd.
  const size_t pages = firmware.memory.taken_pages().size();
  require(firmware.held().size() - pages <= 2 && pages <= 4, "nothing else is left allocated");
}

void judge_return(const simulator& firmware) {
  require(!firmware.table(DISPLAY_TABLE), "the display table is withdrawn");
  require(!firmware.table(MEMORY_MAP_TABLE) || firmware.calls.count("ExitBootServices") != 0,
          "the memory map stays only after an attempt to leave");
  require(firmware.held().size() == (firmware.table(INITRD_TABLE) ? 1 : 0),
          "only tables and the initrd stay");
}

}  // namespace

// The record holds the address and then the length, eight bytes each, hence the 16.
std::optional<std::string> published_initrd(const simulator& firmware) {
  if (!firmware.table(INITRD_TABLE)) return {};
  const std::string record = firmware.table_bytes(INITRD_TABLE);
  require(record.size() == 16, "the initrd's record has two fields");
  return bytes_at(u64_in(record, 0), u64_in(record, 8));
}

EFI_STATUS boot_and_judge(simulator& firmware) {
  const EFI_STATUS status = firmware.boot();
  if (firmware.processor.entry) {
    judge_hand_off(firmware, *firmware.processor.entry);
  } else {
    judge_return(firmware);
  }
  return status;
}

}  // namespace quarn::sim
