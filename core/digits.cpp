#include "core/digits.h"

#include <bit>

namespace quarn {
namespace {

// Row i holds the base-10000 digit i of 2^0, 2^16, 2^32 and 2^48.
constexpr uint16_t PIECE_WEIGHTS[5][4] = {
    {1, 5536, 7296, 656}, {0, 6, 9496, 7671}, {0, 0, 42, 4749}, {0, 0, 0, 281}, {0, 0, 0, 0}};

// Exact for every sum of weighted pieces, all of which are below 1.2e9.
uint32_t divide_by_10000(uint32_t value) { return (uint64_t{value} * 879609303) >> 43; }

// Exact below 10000.
uint32_t divide_by_10(uint32_t value) { return (value * 3277) >> 15; }

}  // namespace

digits::digits(uint64_t value, unsigned base, bool upper_case) {
  if (base == 10) {
    prepend_decimal(value);
    return;
  }
  // Setting this bit turns a letter into lower case and leaves a decimal digit as it is.
  const int case_bit = upper_case ? 0 : 0x20;
  for (; value != 0; value >>= std::countr_zero(base)) {
    prepend(static_cast<char>("0123456789ABCDEF"[value & (base - 1)] | case_bit));
  }
}

// Long multiplication: the value's four 16-bit pieces times their weights, four digits at a time.
void digits::prepend_decimal(uint64_t value) {
  uint32_t carry = 0;
  for (const auto& weights : PIECE_WEIGHTS) {
    uint32_t sum = carry;
    for (int piece = 0; piece < 4; ++piece)
      sum += weights[piece] * static_cast<uint16_t>(value >> (16 * piece));
    carry = divide_by_10000(sum);

    uint32_t group = sum - carry * 10000;
    for (int i = 0; i < 4; ++i) {
      const uint32_t rest = divide_by_10(group);
      prepend(static_cast<char>('0' + group - rest * 10));
      group = rest;
    }
  }
  while (first_ < buffer_.size() && buffer_[first_] == '0') ++first_;
}

}  // namespace quarn
