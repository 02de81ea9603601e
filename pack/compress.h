#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quarn::pack {

inline constexpr int BEST_LEVEL = 22;

// One zstd frame of `file` and as many zeros as make `padded_size` bytes. Whatever the size and the level,
// it has a checksum and a window of 2^27 bytes, and does not state its content size. `progress` is told now
// and then how many bytes are done.
std::expected<std::vector<uint8_t>, std::string> compress(std::span<const uint8_t> file, uint64_t padded_size,
                                                          int level,
                                                          const std::function<void(uint64_t)>& progress);

}  // namespace quarn::pack
