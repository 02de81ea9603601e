// Kernel files that the packer accepts but nobody could run.
#pragma once

#include "tests/firmware/bytes.h"

namespace quarn::sim {

// Where the fields of a made-up kernel's headers lie.
namespace kernel_field {
inline constexpr size_t SIZE = 0x10, PE_OFFSET = 0x3C, SIGNATURE = 0x40, MACHINE = 0x44, SECTIONS = 0x46,
                        OPTIONAL_SIZE = 0x54, MAGIC = 0x58, SIZE_OF_CODE = 0x5C, BASE_OF_CODE = 0x6C,
                        SIZE_OF_IMAGE = 0x90, END = 0xC8;
}

inline std::string patched(std::string bytes, size_t offset, const std::string& patch) {
  return bytes.replace(offset, patch.size(), patch);
}

// The least that the packer accepts, with 64 KiB of code, and then `body`.
inline std::string made_up_kernel(uint32_t size, const std::string& body = "") {
  using namespace kernel_field;
  std::string file = "MZ" + zeros(END - 2);
  for (const auto& [offset, bytes] : {std::pair{SIZE, u64(size)},
                                      {PE_OFFSET, u32(SIGNATURE)},
                                      {SIGNATURE, "PE"},
                                      {MACHINE, u16(0xAA64)},
                                      {OPTIONAL_SIZE, u16(END - MAGIC)},
                                      {MAGIC, u16(0x20B)},
                                      {SIZE_OF_CODE, u32(0xF000)},
                                      {BASE_OF_CODE, u32(0x1000)},
                                      {SIZE_OF_IMAGE, u32(size)}}) {
    file = patched(file, offset, bytes);
  }
  return file + body;
}

}  // namespace quarn::sim
