// Making device trees, and reading the one that the kernel is handed.
#pragma once

#include <map>

#include "tests/firmware/bytes.h"

namespace quarn::sim {

using property_map = std::map<std::string, std::string>;

// A packed tree with a "model", three memory reservations and, if it has properties, /chosen.
std::string make_tree(const std::string& model, const property_map& chosen = {});

property_map properties_of(const void* tree, const char* path);

inline std::string be32(uint32_t value) { return u32(std::byteswap(value)); }
inline std::string be64(uint64_t value) { return u64(std::byteswap(value)); }

}  // namespace quarn::sim
