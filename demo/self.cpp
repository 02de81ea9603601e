// Where the kernel lies, whether it arrived whole, and how it is mapped.
#include "demo/reports.h"

extern "C" [[gnu::visibility("hidden")]] const char kernel_start[], kernel_code_end[];

namespace demo {
namespace {

constexpr uint64_t PAGE = 4096;

// Bit fields of what some page of a range allows, and of what some page forbids.
enum : unsigned { WRITABLE = 1, READ_ONLY = 2, EXECUTABLE = 4, NOT_EXECUTABLE = 8 };

// Walks the firmware's translation tables, which UEFI fixes to 4 KiB pages.
unsigned access_to_page(uint64_t address) {
  const bool el2 = exception_level() == 2;
  const uint64_t address_bits = 64 - ((el2 ? READ_REGISTER(tcr_el2) : READ_REGISTER(tcr_el1)) & 0x3F);
  uint64_t entry = el2 ? READ_REGISTER(ttbr0_el2) : READ_REGISTER(ttbr0_el1);
  for (uint64_t shift = 12 + (address_bits - 13) / 9 * 9;; shift -= 9) {
    entry = u64((entry & 0xFFFFFFFFF000) + 8 * (address >> shift & 0x1FF));
    if (shift == 12 || (entry & 3) != 3) break;
  }
  return (entry >> 7 & 1 ? READ_ONLY : WRITABLE) |
         (entry >> (el2 ? 54 : 53) & 1 ? NOT_EXECUTABLE : EXECUTABLE);
}

void report_access(const char* name, uint64_t start, uint64_t end) {
  unsigned access = 0;
  for (uint64_t page = start; page < end; page += PAGE) access |= access_to_page(page);
  const auto describe = [access](unsigned yes, const char* if_yes, unsigned no, const char* if_no) {
    return !(access & no) ? if_yes : !(access & yes) ? if_no : "mixed";
  };
  line(name, ": ", describe(WRITABLE, "writable", READ_ONLY, "read-only"), ", ",
       describe(EXECUTABLE, "executable", NOT_EXECUTABLE, "not executable"));
}

}  // namespace

void report_self() {
  const auto start = reinterpret_cast<uint64_t>(kernel_start);
  const auto code_end = reinterpret_cast<uint64_t>(kernel_code_end);
  const uint64_t end = start + u64(start + 0x10);
  line("entered: at ", hex{start}, " in EL", exception_level());

  // The build ends the file with the line that cksum prints for the code.
  uint64_t cursor = code_end;
  uint64_t expected = 0;
  for (; u8(cursor) >= '0' && u8(cursor) <= '9'; ++cursor) expected = expected * 10 + u8(cursor) - '0';
  while (cursor < end && u8(cursor++) != '\n') {
  }
  line("own bytes: ", cksum(start, code_end - start) == expected ? "intact" : "DAMAGED");
  line("zero tail: ", cursor < end && all_zero(cursor, end) ? "intact" : "DAMAGED");

  report_access("code", start, code_end);
  report_access("data", code_end, end);
}

}  // namespace demo
