#include "loaders/event_log.h"

#include <span>

#include "address.h"
#include "log.h"
#include "pool.h"
#include "string_routines.h"
#include "uefi/tcg.h"

namespace quarn {
namespace {

constexpr uint64_t RECORD_PADDING = 3;

struct firmware_log {
  uint32_t format = 0;
  uint64_t first_entry = 0;
  uint64_t last_entry = 0;  // 0 when the log is empty.
  const EFI_TCG2_FINAL_EVENTS_TABLE* final_events = nullptr;
};

bool ask_for_log(measurement_protocol& protocol, uint32_t format, firmware_log& log) {
  log = {.format = format};
  uint8_t truncated;
  return protocol.GetEventLog(&protocol, format, &log.first_entry, &log.last_entry, &truncated) ==
             EFI_SUCCESS &&
         log.first_entry != 0;
}

bool ask_for_agile_log(measurement_protocol& protocol, const EFI_GUID& final_events_guid, firmware_log& log) {
  if (!ask_for_log(protocol, EFI_TCG2_EVENT_LOG_FORMAT_TCG_2, log)) return false;
  log.final_events = static_cast<EFI_TCG2_FINAL_EVENTS_TABLE*>(find_configuration_table(final_events_guid));
  return true;
}

bool find_log(firmware_log& log) {
  EFI_TCG2_PROTOCOL* tpm;
  if (locate_protocol(tpm) == EFI_SUCCESS) {
    return ask_for_agile_log(*tpm, EFI_TCG2_FINAL_EVENTS_TABLE_GUID, log) ||
           ask_for_log(*tpm, EFI_TCG2_EVENT_LOG_FORMAT_TCG_1_2, log);
  }
  EFI_CC_MEASUREMENT_PROTOCOL* platform;
  return locate_protocol(platform) == EFI_SUCCESS &&
         ask_for_agile_log(*platform, EFI_CC_FINAL_EVENTS_TABLE_GUID, log);
}

using algorithm_list = std::span<const TCG_EfiSpecIdEventAlgorithmSize>;

// The digest sizes that a crypto-agile log's first entry announces; none when that header is malformed.
algorithm_list algorithms_of(const firmware_log& log) {
  const auto* header = at_address<const TCG_PCR_EVENT>(log.first_entry);
  if (header->PCRIndex != 0 || header->EventType != EV_NO_ACTION) return {};
  for (const uint8_t byte : header->Digest) {
    if (byte != 0) return {};
  }

  const auto* id = behind<const TCG_EfiSpecIDEventStruct>(header);
  if (header->EventSize < sizeof *id) return {};
  if (memcmp(id->signature, "Spec ID Event03", sizeof id->signature) != 0) return {};
  const algorithm_list algorithms(behind<algorithm_list::element_type>(id), id->numberOfAlgorithms);
  return algorithms.size_bytes() <= header->EventSize - sizeof *id ? algorithms : algorithm_list();
}

const TCG_EfiSpecIdEventAlgorithmSize* find_algorithm(algorithm_list algorithms, uint16_t id) {
  for (const auto& algorithm : algorithms) {
    if (algorithm.algorithmId == id) return &algorithm;
  }
  return nullptr;
}

// 0 for an entry that does not parse.
uint64_t agile_entry_size(uint64_t address, algorithm_list algorithms) {
  const auto* entry = at_address<const TCG_PCR_EVENT2>(address);
  if (algorithms.empty() || entry->DigestCount != algorithms.size()) return 0;

  uint64_t size = sizeof *entry;
  for (size_t i = 0; i < algorithms.size(); ++i) {
    const auto* algorithm = find_algorithm(algorithms, read_unaligned<uint16_t>(at_address(address + size)));
    if (!algorithm) return 0;
    size += sizeof algorithm->algorithmId + algorithm->digestSize;
  }
  const auto event_size = read_unaligned<uint32_t>(at_address(address + size));
  if (entry->EventType == 0 && event_size == 0) return 0;
  return size + sizeof event_size + event_size;
}

uint64_t last_entry_size(const firmware_log& log) {
  if (log.format == EFI_TCG2_EVENT_LOG_FORMAT_TCG_2) {
    const algorithm_list algorithms = algorithms_of(log);
    // The header itself has the old layout.
    const bool only_header = log.last_entry == log.first_entry && !algorithms.empty();
    if (!only_header) return agile_entry_size(log.last_entry, algorithms);
  }
  return sizeof(TCG_PCR_EVENT) + at_address<const TCG_PCR_EVENT>(log.last_entry)->EventSize;
}

// Larger than UINT32_MAX for a log that the table cannot describe.
uint64_t size_of_log(const firmware_log& log) {
  if (log.last_entry == 0) return 0;
  if (log.last_entry < log.first_entry || log.last_entry - log.first_entry > UINT32_MAX) return UINT64_MAX;
  return log.last_entry - log.first_entry + last_entry_size(log);
}

// Counts up to the first event that does not parse.
uint32_t size_of_final_events(const firmware_log& log) {
  if (!log.final_events) return 0;
  uint32_t total = 0;
  for (auto left = static_cast<int32_t>(log.final_events->NumberOfEvents); left > 0; --left) {
    const uint64_t size = agile_entry_size(address_of(log.final_events + 1) + total, algorithms_of(log));
    if (size == 0 || size > UINT32_MAX - total) break;
    total += size;
  }
  return total;
}

}  // namespace

void publish_tpm_event_log() {
  firmware_log log;
  if (!find_log(log)) return;
  const uint64_t log_size = size_of_log(log);
  if (log_size > UINT32_MAX) return;

  const uint64_t record_size = sizeof(event_log_table_record) + log_size + RECORD_PADDING;
  pool<event_log_table_record> record;
  if (record.allocate(EfiACPIReclaimMemory, record_size) != EFI_SUCCESS) {
    log_message(LOG_LEVEL_ERROR "ERROR: Unable to allocate memory for event log\n");
    return;
  }
  memset(record.get(), 0, record_size);
  record->log_size = log_size;
  record->final_events_size = size_of_final_events(log);
  record->log_format = log.format;
  auto* log_data = behind<uint8_t>(record.get());
  memmove(log_data, at_address(log.first_entry), log_size);
  (void)record.publish(EVENT_LOG_TABLE_GUID);
}

}  // namespace quarn
