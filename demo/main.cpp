// A kernel that reports what it was handed and powers the machine off.
#include "demo/reports.h"

extern "C" [[noreturn]] void kernel_main(uint64_t x0, uint64_t x1, uint64_t x2, uint64_t x3) {
  using namespace demo;
  line("\nQuarn demo kernel");
  report_self();
  line("registers: x0 ", hex{x0}, ", x1 ", hex{x1}, ", x2 ", hex{x2}, ", x3 ", hex{x3});
  const firmware_state firmware = report_device_tree(x0);
  if (firmware.system_table != 0) {
    report_memory_map(firmware);
    report_tables(firmware);
  }
  line("end of report");
  power_off();
}
