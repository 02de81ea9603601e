/*
 * Builds small device trees with libfdt for the simulated boots and reads one node's properties
 * back, both as a map from name to raw bytes.
 */
#include "tests/firmware/tree.h"

#include <libfdt.h>

namespace quarn::sim {

std::string make_tree(const std::string& model, const property_map& chosen) {
  std::string bytes = zeros(model.size() + 4 * KiB);
  void* tree = bytes.data();
  fdt_create_empty_tree(tree, static_cast<int>(bytes.size()));
  for (uint64_t i = 1; i <= 3; ++i) fdt_add_mem_rsv(tree, i * GiB, MiB);
  fdt_setprop(tree, 0, "model", model.data(), static_cast<int>(model.size()));
  if (!chosen.empty()) {
    const int node = fdt_add_subnode(tree, 0, "chosen");
    for (const auto& [name, value] : chosen) {
      fdt_setprop(tree, node, name.c_str(), value.data(), static_cast<int>(value.size()));
    }
  }
  // Packing gives up the spare room and lowers the total size, by which the buffer is then cut.
  fdt_pack(tree);
  return bytes.substr(0, fdt_totalsize(tree));
}

// A path that is not in the tree gives a negative offset, which ends the loop at once, so the
// result is empty.
property_map properties_of(const void* tree, const char* path) {
  property_map properties;
  int offset;
  fdt_for_each_property_offset(offset, tree, fdt_path_offset(tree, path)) {
    const char* name;
    int length;
    if (const void* value = fdt_getprop_by_offset(tree, offset, &name, &length)) {
      properties.emplace(name, bytes_at(value, length));
    }
  }
  return properties;
}

}  // namespace quarn::sim
