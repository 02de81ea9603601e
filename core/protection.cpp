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

void protect_image_regions(uint64_t base, uint32_t image_size, uint64_t code_size) {
  EFI_MEMORY_ATTRIBUTE_PROTOCOL* memory;
  if (locate_protocol(memory) != EFI_SUCCESS) return;

  uint64_t attributes = 0;
  if (EFI_STATUS status = memory->GetMemoryAttributes(memory, base, image_size, &attributes)) {
    log_message(LOG_LEVEL_WARNING "WARNING: Failed to retrieve memory attributes for image region: 0x%lx\n",
                status);
    return;
  }
  // Read-only comes first, so that this never makes writable memory executable.
  if (memory->SetMemoryAttributes(memory, base, code_size, EFI_MEMORY_RO) != EFI_SUCCESS) {
    log_message(LOG_LEVEL_WARNING "WARNING: Failed to remap code region read-only\n");
    return;
  }

  if (attributes & EFI_MEMORY_XP) {
    if (memory->ClearMemoryAttributes(memory, base, code_size, EFI_MEMORY_XP) != EFI_SUCCESS) {
      log_message(LOG_LEVEL_WARNING "WARNING: Failed to remap code region executable\n");
    }
  } else if (memory->SetMemoryAttributes(memory, base + code_size, image_size - code_size, EFI_MEMORY_XP) !=
             EFI_SUCCESS) {
    log_message(LOG_LEVEL_WARNING "WARNING: Failed to remap data region non-executable\n");
  }
}

}  // namespace

void prepare_image_for_execution(uint64_t base, uint64_t image_size) {
  const uint32_t code_size = linked_image::kernel_code_size();
  synchronise_caches(base, code_size);
  protect_image_regions(base, image_size, code_size);
}

}  // namespace quarn
