#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quarn {

// The digits of a number in base 8, 10 or 16, without leading zeros: 0 has none. No 64-bit division is used.
class digits {
 public:
  digits(uint64_t value, unsigned base, bool upper_case);
  std::string_view text() const { return {buffer_.data() + first_, buffer_.size() - first_}; }

 private:
  void prepend(char digit) { buffer_[--first_] = digit; }
  void prepend_decimal(uint64_t value);

  std::array<char, 22> buffer_;  // Room for the longest, 2^64 - 1 in octal.
  size_t first_ = buffer_.size();
};

}  // namespace quarn
