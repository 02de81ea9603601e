// The configuration tables that the image installs.
#include "demo/reports.h"

namespace demo {
namespace {

bool is_guid(uint64_t address, const char* text) {
  // Where each byte stands in the text. The first three groups are little-endian.
  static constexpr uint8_t PLACES[] = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};
  for (const uint8_t place : PLACES) {
    const uint64_t byte = u8(address++);
    const char* digits = "0123456789ABCDEF";
    if (text[place] != digits[byte >> 4] || text[place + 1] != digits[byte & 15]) return false;
  }
  return true;
}

uint64_t find_table(const firmware_state& firmware, const char* guid) {
  uint64_t entry = physical_address(firmware, u64(firmware.system_table + 0x70));
  for (uint64_t left = u64(firmware.system_table + 0x68); left > 0; --left, entry += 24) {
    if (is_guid(entry, guid)) return u64(entry + 16);
  }
  return 0;
}

// Begins the table's line, and ends it too if there is no such table.
uint64_t announce(const firmware_state& firmware, const char* name, const char* guid) {
  const uint64_t table = find_table(firmware, guid);
  print(name, " table: ", table != 0 ? "" : "none\n");
  return table;
}

void report_display(uint64_t table) {
  line(u16(table + 0x12), 'x', u16(table + 0x14), ", ", u16(table + 0x16), " bits per pixel, ",
       u16(table + 0x24), " bytes per line, kind ", hex{u8(table + 0x0F)}, ", capabilities ",
       hex{u32(table + 0x36)}, ", one ", u16(table + 0x32));
  line("display frame buffer: ", u32(table + 0x1C), " bytes at ",
       hex{u32(table + 0x18) | u32(table + 0x3A) << 32});
  line("display colours: red ", u8(table + 0x26), '@', u8(table + 0x27), ", green ", u8(table + 0x28), '@',
       u8(table + 0x29), ", blue ", u8(table + 0x2A), '@', u8(table + 0x2B), ", reserved ", u8(table + 0x2C),
       '@', u8(table + 0x2D));
}

}  // namespace

void report_tables(const firmware_state& firmware) {
  if (const uint64_t table = announce(firmware, "memory map", "68BB7D31-507D-4AD9-A0D5-AC1398DF6D4F")) {
    const bool same = table + 40 == firmware.map && u64(table) == firmware.map_size &&
                      u64(table + 8) == firmware.descriptor_size;
    line(same ? "agrees with /chosen" : "DIFFERS from /chosen");
  }
  if (const uint64_t table =
          announce(firmware, "memory reservation", "888EB0C6-8EDE-4FF5-A8F0-9AEE5CB977C2")) {
    line(all_zero(table, table + 16) ? "empty" : "NOT EMPTY");
  }
  if (const uint64_t table = announce(firmware, "initrd", "5568E427-68FC-4F3D-AC74-CA555231CC68")) {
    line(u64(table + 8), " bytes, cksum ", cksum(u64(table), u64(table + 8)), ", at ", hex{u64(table)});
  }
  if (const uint64_t table = announce(firmware, "random seed", "1CE1E5BC-7CEB-42F2-81E5-8AADF180F57B")) {
    line(u32(table), " bytes");
  }
  if (const uint64_t table = announce(firmware, "event log", "B7799CB0-ECA2-4943-9667-1FAE07B747FA")) {
    report_event_log(table, find_table(firmware, "1E2ED096-30E2-4254-BD89-863BBEF82325"));
  }
  if (const uint64_t table = announce(firmware, "display", "E03FC20A-85DC-406E-B90E-4AB502371D95")) {
    report_display(table);
  }
}

}  // namespace demo
