// The head of the benchmark's kernels: it stops the clock, prints the probe's record and powers off.
#include "bench/record.h"
#include "demo/board.h"

extern "C" [[noreturn]] void kernel_main() {
  using namespace quarn::bench;
  const uint64_t now = read_ticks();
  const auto& taken = *reinterpret_cast<const record*>(READ_REGISTER(tpidrro_el0));
  demo::line("\nrecord: ", now - taken.ticks_at_entry, ' ', taken.pages, ' ', taken.most_pages, ' ',
             taken.pools);
  demo::power_off();
}
