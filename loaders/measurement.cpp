/*
 * Records what was handed to the boot in a measurement register, together with a log entry that
 * says which data it was. The kind picks a row of a constant table, which gives the register and
 * the tag. A protocol is then looked up anew for each call, and extend() builds the log record in
 * a temporary pool buffer and passes it on with the data.
 */
#include "loaders/measurement.h"

#include "address.h"
#include "log.h"
#include "pool.h"
#include "string_routines.h"
#include "uefi/tcg.h"

namespace quarn {
namespace {

constexpr uint32_t MEASUREMENT_PCR = 9;
constexpr uint32_t TAGGED_EVENT_ID_INITRD = 0x8F3B22EC;
constexpr uint32_t TAGGED_EVENT_ID_LOAD_OPTIONS = 0x8F3B22ED;

struct tagged_event_entry {
  template <size_t size>
  consteval tagged_event_entry(uint32_t id, const char (&text)[size]) : id(id), data_length(size) {
    // Runs at compile time, so a text longer than the 52 bytes of the array does not compile.
    for (size_t i = 0; i < size; ++i) description[i] = text[i];
  }

  uint32_t pcr = MEASUREMENT_PCR;
  uint32_t id;
  uint32_t data_length;  // Of the description, with its NUL.
  char description[52]{};
};

// Indexed by measured_event_kind.
constexpr tagged_event_entry tagged_event_table[] = {
    {TAGGED_EVENT_ID_INITRD, "Quarn initrd"},
    {TAGGED_EVENT_ID_LOAD_OPTIONS, "LOADED_IMAGE::LoadOptions"},
};

// An event whose data is a TCG_PCClientTaggedEvent. The description follows.
struct [[gnu::packed]] measurement_event_record {
  EFI_TCG2_EVENT event;
  uint32_t taggedEventID;
  uint32_t taggedEventDataSize;
};
// The event is 18 bytes and the two tag fields are 8. Padding would shift the fields that a reader
// of the log expects.
static_assert(sizeof(measurement_event_record) == 26);

EFI_STATUS extend(measurement_protocol& protocol, uint32_t register_index, const void* data, uint64_t size,
                  const tagged_event_entry& entry) {
  // The initrd's text has 12 characters and a NUL, so its record takes 26 + 13 = 39 bytes.
  const uint32_t record_size = sizeof(measurement_event_record) + entry.data_length;
  pool<measurement_event_record> record;
  if (EFI_STATUS status = record.allocate(EfiLoaderData, record_size)) return status;
  *record = {
      .event = {.Size = record_size,
                .Header = {.HeaderSize = sizeof(EFI_TCG2_EVENT_HEADER),
                           .HeaderVersion = EFI_TCG2_EVENT_HEADER_VERSION,
                           .PCRIndex = register_index,
                           .EventType = EV_EVENT_TAG}},
      .taggedEventID = entry.id,
      .taggedEventDataSize = entry.data_length,
  };
  memmove(behind<char>(record.get()), entry.description, entry.data_length);
  // The digest is taken over the data alone; the record goes only into the log.
  return protocol.HashLogExtendEvent(&protocol, 0, address_of(data), size, &record->event);
}

}  // namespace

EFI_STATUS measure_data_into_pcr(const void* data, uint64_t size, measured_event_kind kind) {
  const tagged_event_entry& entry = tagged_event_table[kind];
  EFI_STATUS status;
  // A TPM that is present but fails is not followed by an attempt on the other protocol.
  if (EFI_TCG2_PROTOCOL* tpm = nullptr; locate_protocol(tpm) == EFI_SUCCESS) {
    status = extend(*tpm, entry.pcr, data, size, entry);
  } else if (EFI_CC_MEASUREMENT_PROTOCOL* platform = nullptr; locate_protocol(platform) == EFI_SUCCESS) {
    uint32_t register_index;
    // This protocol numbers its registers in its own way. The index is valid only after success,
    // hence the check before extend().
    status = platform->MapPcrToMrIndex(platform, entry.pcr, &register_index);
    if (status == EFI_SUCCESS) status = extend(*platform, register_index, data, size, entry);
  } else {
    return EFI_UNSUPPORTED;
  }

  if (status != EFI_SUCCESS) {
    log_message(LOG_LEVEL_WARNING "WARNING: Failed to measure data for event %d: 0x%lx\n", kind, status);
  }
  return status;
}

}  // namespace quarn
