// The serial port and the power switch of QEMU's "virt" board.
#pragma once

#include <cstdint>

#define READ_REGISTER(name)                       \
  [] {                                            \
    uint64_t value;                               \
    asm volatile("mrs %0, " #name : "=r"(value)); \
    return value;                                 \
  }()

namespace demo {

inline uint64_t exception_level() { return READ_REGISTER(CurrentEL) >> 2; }

struct hex {
  uint64_t value;
};

inline void put(char c) {
  auto* uart = reinterpret_cast<volatile uint32_t*>(0x09000000);
  constexpr int DATA = 0, FLAGS = 6, TRANSMITTER_FULL = 0x20;
  if (c == '\n') put('\r');
  while (uart[FLAGS] & TRANSMITTER_FULL) {
  }
  uart[DATA] = static_cast<uint8_t>(c);
}

inline void put(const char* text) {
  while (*text != '\0') put(*text++);
}

inline void put_digits(uint64_t value, uint64_t base, int at_least = 1) {
  if (value >= base || at_least > 1) put_digits(value / base, base, at_least - 1);
  put("0123456789abcdef"[value % base]);
}

inline void put(uint64_t value) { put_digits(value, 10); }

inline void put(hex number) {
  put("0x");
  put_digits(number.value, 16);
}

void print(const auto&... parts) { (put(parts), ...); }
void line(const auto&... parts) { print(parts..., '\n'); }

// PSCI is answered by the next exception level up.
[[noreturn]] inline void power_off() {
  constexpr uint64_t SYSTEM_OFF = 0x84000008;
  if (exception_level() == 1) asm volatile("mov x0, %0; hvc #0" : : "r"(SYSTEM_OFF) : "x0");
  for (;;) asm volatile("mov x0, %0; smc #0" : : "r"(SYSTEM_OFF) : "x0");
}

}  // namespace demo
