// The AArch64 instructions that C++ cannot express. image/ has the real ones, tests/firmware/ simulates them.
#pragma once

#include <cstdint>

namespace quarn::processor {

uint64_t read_ctr_el0();
uint64_t read_clidr_el1();

void dc_civac(uint64_t address);  // Cleans and invalidates one data-cache line to the point of coherency.
void ic_ialluis();                // Invalidates every instruction cache of the inner shareable domain.
void dsb_ish();
void isb();

// A branch with link, followed by an undefined instruction.
[[noreturn]] void call_without_return(uint64_t x0, uint64_t x1, uint64_t x2, uint64_t x3, uint64_t entry);

}  // namespace quarn::processor
