#pragma once

#include "uefi/base.h"

namespace quarn {

inline constexpr EFI_GUID EVENT_LOG_TABLE_GUID = "B7799CB0-ECA2-4943-9667-1FAE07B747FA"_guid;

// `log_size` bytes of log follow, then three zero bytes.
struct [[gnu::packed]] event_log_table_record {
  uint32_t log_size;
  uint32_t final_events_size;  // How much the firmware's final-events table held when the log was copied.
  uint8_t log_format;
};
static_assert(sizeof(event_log_table_record) == 9);

// The firmware's event log is lost with boot services, so this copies it into a table for the kernel.
// Without a log, or on any failure, there is no table.
void publish_tpm_event_log();

}  // namespace quarn
