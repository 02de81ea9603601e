#include "demo/reports.h"

namespace demo {
namespace {

struct region {
  uint64_t descriptor;

  bool is_free() const { return u32(descriptor) == 7; }
  uint64_t physical() const { return u64(descriptor + 8); }
  uint64_t mapped() const { return u64(descriptor + 16); }
  uint64_t size() const { return u64(descriptor + 24) * 4096; }
  bool is_runtime() const { return u64(descriptor + 32) >> 63; }
};

void for_each_region(const firmware_state& firmware, const auto& visit) {
  for (uint64_t offset = 0; offset < firmware.map_size; offset += firmware.descriptor_size) {
    visit(region{firmware.map + offset});
  }
}

}  // namespace

void report_memory_map(const firmware_state& firmware) {
  uint64_t free = 0;
  for_each_region(firmware, [&](region region) { free += region.is_free() ? region.size() : 0; });
  line("memory map: ", firmware.map_size / firmware.descriptor_size, " regions, ", free >> 20, " MiB free");
  for_each_region(firmware, [](region region) {
    if (!region.is_runtime()) return;
    line("runtime region: ", hex{region.physical()}, ", ", region.size() >> 10, " KiB, virtual ",
         hex{region.mapped()});
  });

  const uint64_t services = u64(firmware.system_table + 0x58);
  line("runtime services: ", hex{physical_address(firmware, services)}, ", virtual ", hex{services});
}

uint64_t physical_address(const firmware_state& firmware, uint64_t address) {
  uint64_t physical = address;
  for_each_region(firmware, [&](region region) {
    const bool inside = address >= region.mapped() && address - region.mapped() < region.size();
    if (region.is_runtime() && inside) physical = region.physical() + (address - region.mapped());
  });
  return physical;
}

}  // namespace demo
