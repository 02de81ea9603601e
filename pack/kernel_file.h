#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace quarn::pack {

struct kernel_sizes {
  uint32_t in_memory;  // The file, and then zeros.
  uint32_t code;       // From the first byte.
};

// Reads the sizes from a kernel file's headers, or says what is wrong with them.
std::expected<kernel_sizes, std::string> check_kernel_file(std::span<const uint8_t> file);

}  // namespace quarn::pack
