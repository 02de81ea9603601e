#include "handoff/memreserve.h"

#include "log.h"
#include "pool.h"

namespace quarn {
namespace {

// What the fields mean is the kernel's business; it expects to find them zero.
struct memreserve_entry {
  uint32_t zero_0;
  uint32_t zero_1;
  uint64_t zero_2;
};

}  // namespace

void publish_memreserve_table() {
  pool<memreserve_entry> entry;
  if (entry.allocate(EfiLoaderData) != EFI_SUCCESS) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to allocate memreserve entry!\n");
    return;
  }
  *entry = {};
  if (entry.publish(MEMRESERVE_TABLE_GUID) != EFI_SUCCESS) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to install memreserve config table!\n");
  }
}

}  // namespace quarn
