#pragma once

#include "demo/bytes.h"

namespace demo {

// What /chosen tells of the firmware.
struct firmware_state {
  uint64_t system_table;
  uint64_t map;
  uint64_t map_size;
  uint64_t descriptor_size;
};

void report_self();
firmware_state report_device_tree(uint64_t tree);
void report_memory_map(const firmware_state& firmware);
void report_tables(const firmware_state& firmware);
void report_event_log(uint64_t table, uint64_t final_events_table);

// After SetVirtualAddressMap the system table holds virtual addresses, which nobody has mapped yet.
uint64_t physical_address(const firmware_state& firmware, uint64_t address);

}  // namespace demo
