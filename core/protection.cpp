#include "core/protection.h"

#include "firmware.h"
#include "linked_image.h"
#include "log.h"
#include "processor.h"

namespace quarn {
namespace {

struct register_field {
  int shift;
  int width;
  uint64_t in(uint64_t value) const { return (value >> shift) & ((1U << width) - 1); }
};
constexpr register_field CTR_DMINLINE{16, 4};
constexpr register_field CTR_IDC{28, 1};
constexpr register_field CLIDR_LOUIS{21, 3};
constexpr register_field CLIDR_LOC{24, 3};
constexpr register_field CLIDR_LOUU{27, 3};

bool instruction_fetch_sees_data_cache(uint64_t ctr) {
  if (CTR_IDC.in(ctr) != 0) return true;
  const uint64_t clidr = processor::read_clidr_el1();
  return CLIDR_LOC.in(clidr) == 0 || (CLIDR_LOUU.in(clidr) == 0 && CLIDR_LOUIS.in(clidr) == 0);
}

void synchronise_caches(uint64_t base, uint64_t code_size) {
  const uint64_t ctr = processor::read_ctr_el0();
  if (!instruction_fetch_sees_data_cache(ctr)) {
    const uint64_t line_size = 4U << CTR_DMINLINE.in(ctr);
    const uint64_t end = base + code_size;
    uint64_t line = base;
    do {
      processor::dc_civac(line);
      line += line_size;
    } while (line < end);
  }
  // The stores and the clean must be complete first, or stale instructions could be fetched again.
  processor::dsb_ish();
  processor::ic_ialluis();
  processor::dsb_ish();
  processor::isb();
}

// One attribute, set or cleared over a range of pages.
struct attribute_change {
  uint64_t base = 0;
  uint64_t length = 0;
  uint64_t attribute = 0;
  bool sets = false;
  bool succeeded = false;
};

// What has been asked of the firmware. A change that was never tried has no length.
struct protection_record {
  EFI_MEMORY_ATTRIBUTE_PROTOCOL* memory = nullptr;
  attribute_change read_only;
  attribute_change execution;
} protection;

bool write_attribute(const attribute_change& change, bool set) {
  auto* memory = protection.memory;
  const auto write = set ? memory->SetMemoryAttributes : memory->ClearMemoryAttributes;
  return write(memory, change.base, change.length, change.attribute) == EFI_SUCCESS;
}

bool apply(attribute_change& change) {
  change.succeeded = write_attribute(change, change.sets);
  return change.succeeded;
}

// UEFI does not promise that a call which fails has changed nothing, so the firmware is asked.
bool left_no_trace(const attribute_change& change) {
  if (change.length == 0) return true;
  if (change.succeeded) return false;
  auto* memory = protection.memory;
  uint64_t attributes = 0;
  if (memory->GetMemoryAttributes(memory, change.base, change.length, &attributes) != EFI_SUCCESS)
    return false;
  const bool is_set = attributes & change.attribute;
  return is_set != change.sets;
}

bool undo(const attribute_change& change) {
  return left_no_trace(change) || write_attribute(change, !change.sets);
}

void protect_image_regions(uint64_t base, uint32_t image_size, uint64_t code_size) {
  protection = {};
  auto& [memory, read_only, execution] = protection;
  if (locate_protocol(memory) != EFI_SUCCESS) return;

  uint64_t attributes = 0;
  if (EFI_STATUS status = memory->GetMemoryAttributes(memory, base, image_size, &attributes)) {
    log_message(LOG_LEVEL_WARNING "WARNING: Failed to retrieve memory attributes for image region: 0x%lx\n",
                status);
    return;
  }
  // Read-only comes first, so that this never makes writable memory executable.
  read_only = {.base = base, .length = code_size, .attribute = EFI_MEMORY_RO, .sets = true};
  if (!apply(read_only)) {
    log_message(LOG_LEVEL_WARNING "WARNING: Failed to remap code region read-only\n");
    return;
  }

  if (attributes & EFI_MEMORY_XP) {
    execution = {.base = base, .length = code_size, .attribute = EFI_MEMORY_XP, .sets = false};
    if (!apply(execution)) log_message(LOG_LEVEL_WARNING "WARNING: Failed to remap code region executable\n");
  } else {
    execution = {
        .base = base + code_size, .length = image_size - code_size, .attribute = EFI_MEMORY_XP, .sets = true};
    if (!apply(execution))
      log_message(LOG_LEVEL_WARNING "WARNING: Failed to remap data region non-executable\n");
  }
}

}  // namespace

void prepare_image_for_execution(uint64_t base, uint64_t image_size) {
  const uint32_t code_size = linked_image::kernel_code_size();
  synchronise_caches(base, code_size);
  protect_image_regions(base, image_size, code_size);
}

bool restore_image_attributes() {
  // Read-only goes last, so that code which we made executable is never writable as well.
  return undo(protection.execution) && undo(protection.read_only);
}

}  // namespace quarn
