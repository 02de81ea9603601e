// What only the link of a particular image can supply. image/ defines it, tests/firmware/ simulates it.
#pragma once

#include <cstdint>
#include <span>

namespace quarn::linked_image {

// The zstd frame, followed by the kernel's size in memory as an unaligned u32.
std::span<const uint8_t> payload_and_trailer();

// The length of the code with which the kernel begins: a multiple of 64 KiB, and not 0.
uint32_t kernel_code_size();

// The firmware relocates nothing in the image, so this sets its one absolute pointer. zstd and libfdt must
// not be called before it.
void relocate();

}  // namespace quarn::linked_image
