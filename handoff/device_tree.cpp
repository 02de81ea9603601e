#include "handoff/device_tree.h"

#include <libfdt.h>

#include "log.h"
#include "string_routines.h"
#include "stub_options.h"

namespace quarn {
namespace {

constexpr uint64_t KASLR_SEED_BYTES = 8;

// Writes properties of one node, by fdt_setprop or by fdt_setprop_inplace. Each call is true on success.
struct node_writer {
  void* tree;
  int node;
  decltype(fdt_setprop)* write = fdt_setprop;

  bool bytes(const char* name, const void* value, size_t length) const {
    return write(tree, node, name, value, static_cast<int>(length)) == 0;
  }
  bool u32(const char* name, uint32_t value) const {
    const fdt32_t big_endian = cpu_to_fdt32(value);
    return bytes(name, &big_endian, sizeof big_endian);
  }
  bool u64(const char* name, uint64_t value) const {
    const fdt64_t big_endian = cpu_to_fdt64(value);
    return bytes(name, &big_endian, sizeof big_endian);
  }
};

bool copy_source(void* tree, const tree_source& source) {
  if (fdt_check_header(source.tree) != 0) {
    log_message(LOG_LEVEL_ERROR "ERROR: Device Tree header not valid!\n");
    return false;
  }
  if (source.size < fdt_totalsize(source.tree)) {
    log_message(LOG_LEVEL_ERROR "ERROR: Truncated device tree! foo!\n");
    return false;
  }
  // libfdt adds up the blocks' sizes in an int. Those of a larger tree can wrap, and then seem to fit.
  if (fdt_totalsize(source.tree) > DEVICE_TREE_BUFFER_SIZE) return false;
  // libfdt would take the error from a reservation list without an end for its length, and copy that much.
  return fdt_num_mem_rsv(source.tree) >= 0 && fdt_open_into(source.tree, tree, DEVICE_TREE_BUFFER_SIZE) == 0;
}

bool create_empty(void* tree) {
  if (fdt_create_empty_tree(tree, DEVICE_TREE_BUFFER_SIZE) != 0) return false;
  const node_writer root{tree, fdt_path_offset(tree, "/")};
  root.u32("#address-cells", 2);
  root.u32("#size-cells", 2);
  return true;
}

// The UEFI memory map is the kernel's only account of memory.
void delete_memory_reservations(void* tree) {
  for (int count = fdt_num_mem_rsv(tree); count > 0; --count) fdt_del_mem_rsv(tree, count - 1);
}

bool write_map_properties(const node_writer& chosen, uint64_t start, uint32_t size, uint32_t descriptor_size,
                          uint32_t descriptor_version) {
  return chosen.u64("quarn,uefi-mmap-start", start) && chosen.u32("quarn,uefi-mmap-size", size) &&
         chosen.u32("quarn,uefi-mmap-desc-size", descriptor_size) &&
         chosen.u32("quarn,uefi-mmap-desc-ver", descriptor_version);
}

// Having no seed to write is no failure.
bool write_kaslr_seed(const node_writer& chosen) {
  std::array<uint8_t, KASLR_SEED_BYTES> seed;
  if (opt_nokaslr || efi_get_random_bytes(seed.size(), seed.data()) != EFI_SUCCESS) return true;
  return chosen.bytes("kaslr-seed", seed.data(), seed.size());
}

bool write_chosen(void* tree, const char* command_line) {
  int node = fdt_subnode_offset(tree, 0, "chosen");
  if (node < 0) node = fdt_add_subnode(tree, 0, "chosen");
  if (node < 0) return false;

  // A node's own properties lie behind its start, so writing them does not move it.
  const node_writer chosen{tree, node};
  const size_t length = command_line ? strlen(command_line) : 0;
  if (length > 0 && !chosen.bytes("bootargs", command_line, length + 1)) return false;
  return chosen.u64("quarn,uefi-system-table", address_of(system_table_ptr)) &&
         write_map_properties(chosen, UINT64_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX) &&
         write_kaslr_seed(chosen);
}

}  // namespace

EFI_STATUS build_device_tree(void* tree, const tree_source& source, const char* command_line) {
  if (!(source.tree ? copy_source(tree, source) : create_empty(tree))) return EFI_LOAD_ERROR;
  delete_memory_reservations(tree);
  if (!write_chosen(tree, command_line)) return EFI_LOAD_ERROR;
  fdt_pack(tree);
  return EFI_SUCCESS;
}

EFI_STATUS record_memory_map(void* tree, boot_memory_map& map) {
  const node_writer chosen{tree, fdt_path_offset(tree, "/chosen"), fdt_setprop_inplace};
  const bool written =
      chosen.node >= 0 && write_map_properties(chosen, address_of(map.descriptors()), map.memory_map_size,
                                               map.descriptor_size, map.descriptor_version);
  return written ? EFI_SUCCESS : EFI_LOAD_ERROR;
}

}  // namespace quarn
