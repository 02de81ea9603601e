// The copied TPM log, and the events that the firmware has logged since the copy was made.
#include "demo/reports.h"

namespace demo {
namespace {

constexpr uint64_t SHA256 = 0x000B;

uint64_t digest_size(uint64_t log, uint64_t algorithm) {
  for (uint64_t i = 0; i < u32(log + 56); ++i) {
    if (u16(log + 60 + 4 * i) == algorithm) return u16(log + 62 + 4 * i);
  }
  return 0;
}

// Returns where the crypto-agile event ends. With a label, a tagged event gets a line.
uint64_t walk_event(uint64_t log, uint64_t event, const char* label) {
  uint64_t cursor = event + 12;
  uint64_t sha256 = 0;
  for (uint64_t left = u32(event + 8); left > 0; --left) {
    if (u16(cursor) == SHA256) sha256 = cursor + 2;
    cursor += 2 + digest_size(log, u16(cursor));
  }
  const uint64_t data = cursor + 4;
  if (label && u32(event + 4) == 6 && sha256 != 0) {
    print(label, ": PCR ", u32(event), ", tag ", hex{u32(data)}, ", \"", text_at(data + 8), "\", SHA-256 ");
    put_bytes(sha256, 32);
    line();
  }
  return data + u32(cursor);
}

}  // namespace

void report_event_log(uint64_t table, uint64_t final_events_table) {
  const uint64_t log = table + 9;
  const uint64_t log_end = log + u32(table);
  line("format ", u8(table + 8), ", ", u32(table), " bytes, ", u32(table + 4), " bytes of final events");
  if (u8(table + 8) != 2 || log == log_end) return;

  uint64_t cursor = log + 32 + u32(log + 28);
  while (cursor < log_end) cursor = walk_event(log, cursor, "logged event");
  line("event log: ", cursor == log_end ? "parses to its last byte" : "DAMAGED");

  if (final_events_table == 0) return;
  cursor = final_events_table + 16;
  const uint64_t first_new = cursor + u32(table + 4);
  for (uint64_t left = u64(final_events_table + 8); left > 0; --left) {
    cursor = walk_event(log, cursor, cursor == first_new ? "next final event" : nullptr);
  }
}

}  // namespace demo
