#include "processor.h"

namespace quarn::processor {

uint64_t read_ctr_el0() {
  uint64_t value;
  asm volatile("mrs %0, ctr_el0" : "=r"(value));
  return value;
}

uint64_t read_clidr_el1() {
  uint64_t value;
  asm volatile("mrs %0, clidr_el1" : "=r"(value));
  return value;
}

void dc_civac(uint64_t address) { asm volatile("dc civac, %0" : : "r"(address) : "memory"); }
void ic_ialluis() { asm volatile("ic ialluis" : : : "memory"); }
void dsb_ish() { asm volatile("dsb ish" : : : "memory"); }
void isb() { asm volatile("isb" : : : "memory"); }

// The arguments already stand in the registers that they are named after.
[[gnu::naked]] void call_without_return(uint64_t /*x0*/, uint64_t /*x1*/, uint64_t /*x2*/, uint64_t /*x3*/,
                                        uint64_t /*entry*/) {
  asm("blr x4\n"
      "udf #0");
}

}  // namespace quarn::processor
