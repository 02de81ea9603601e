// The simulated processor, and the link that a real image would have had.
#pragma once

#include <array>
#include <csetjmp>
#include <optional>
#include <vector>

#include "tests/firmware/bytes.h"

namespace quarn::sim {

struct kernel_entry {
  uint64_t address;
  std::array<uint64_t, 4> x;
};

struct processor_state {
  uint64_t ctr_el0 = 0x8444C004;          // Lines of 64 bytes, and no IDC.
  uint64_t clidr_el1 = 0x0A200023;        // LoUU 1, LoC 2, LoUIS 1.
  std::vector<std::string> instructions;  // A run of DC CIVAC counts once.
  std::vector<uint64_t> cleaned_lines;
  std::optional<kernel_entry> entry;
  std::jmp_buf kernel_entered;  // The branch lands here, and like the real one runs no destructor.
};

inline constexpr uint32_t KERNEL_CODE_SIZE = 64 * KiB;

// The kernel that the payload holds unless a test says otherwise. Its size is no multiple of 64 KiB.
const std::string& test_kernel();
const std::string& test_kernel_frame();

}  // namespace quarn::sim
