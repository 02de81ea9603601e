// The properties of the root, which show where the tree came from, and of /chosen.
#include "demo/reports.h"

namespace demo {
namespace {

enum : uint64_t { BEGIN_NODE = 1, END_NODE = 2, PROPERTY = 3, END = 9 };

bool looks_like_text(uint64_t value, uint64_t length) {
  for (uint64_t i = 0; i + 1 < length; ++i) {
    if (u8(value + i) < ' ' || u8(value + i) > '~') return false;
  }
  return length > 1 && u8(value + length - 1) == 0;
}

void report_property(const char* node, const char* name, uint64_t value, uint64_t length) {
  print(node, name, ": ");
  if (looks_like_text(value, length) || same_text(name, "bootargs")) {
    print('"', text_at(value), '"');
  } else if (length > 0) {
    print("0x");
    put_bytes(value, length);
  }
  line();
}

void note_property(firmware_state& firmware, const char* name, uint64_t value) {
  if (same_text(name, "quarn,uefi-system-table")) firmware.system_table = big_endian(value, 8);
  if (same_text(name, "quarn,uefi-mmap-start")) firmware.map = big_endian(value, 8);
  if (same_text(name, "quarn,uefi-mmap-size")) firmware.map_size = big_endian(value);
  if (same_text(name, "quarn,uefi-mmap-desc-size")) firmware.descriptor_size = big_endian(value);
}

uint64_t count_reservations(uint64_t list) {
  uint64_t count = 0;
  for (; !all_zero(list, list + 16); list += 16) ++count;
  return count;
}

}  // namespace

firmware_state report_device_tree(uint64_t tree) {
  firmware_state firmware{};
  if (big_endian(tree) != 0xD00DFEED) {
    line("device tree: DAMAGED");
    return firmware;
  }
  line("device tree: ", big_endian(tree + 4), " bytes, ", count_reservations(tree + big_endian(tree + 16)),
       " memory reservations");

  const uint64_t names = tree + big_endian(tree + 12);
  int depth = 0;
  bool in_chosen = false;
  for (uint64_t cursor = tree + big_endian(tree + 8); big_endian(cursor) != END;
       cursor = (cursor + 3) & ~3UL) {
    const uint64_t token = big_endian(cursor);
    cursor += 4;
    if (token == BEGIN_NODE) {
      in_chosen = ++depth == 2 && same_text(text_at(cursor), "chosen");
      while (u8(cursor++) != 0) {
      }
    } else if (token == END_NODE) {
      --depth;
    } else if (token == PROPERTY) {
      const uint64_t length = big_endian(cursor);
      const char* name = text_at(names + big_endian(cursor + 4));
      if (depth == 1 || in_chosen) report_property(in_chosen ? "/chosen/" : "/", name, cursor + 8, length);
      if (in_chosen) note_property(firmware, name, cursor + 8);
      cursor += 8 + length;
    }
  }
  return firmware;
}

}  // namespace demo
