#pragma once

#include "tests/firmware/bytes.h"

namespace quarn::sim {

// The input, with a sound sample XORed into its beginning. Any bytes can come out, but zeros give the sample,
// so that the fuzzer starts behind the signatures and needs no corpus.
inline std::string varied(const std::string& sample, const uint8_t* data, size_t size) {
  std::string bytes = bytes_at(data, size);
  // An input that begins with a zero may be shorter than the sample without cutting it.
  if (bytes.starts_with('\0') && size < sample.size()) bytes.resize(sample.size());
  for (size_t i = 0; i < std::min(bytes.size(), sample.size()); ++i) {
    bytes[i] = static_cast<char>(bytes[i] ^ sample[i]);
  }
  return bytes;
}

}  // namespace quarn::sim
