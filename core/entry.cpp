#include "core/entry.h"

#include "core/payload.h"
#include "core/placement.h"
#include "core/protection.h"
#include "handoff/sequence.h"
#include "linked_image.h"
#include "log.h"
#include "options/command_line.h"
#include "pages.h"
#include "stub_options.h"

namespace quarn {
namespace {

constexpr uint64_t IMAGE_ALIGN_NOKASLR = 0x200000;
constexpr uint64_t PLACEMENT_SEED_BYTES = sizeof(uint32_t);

// Without random bytes the seed selects the last slot, and KASLR is off for the rest of the boot.
uint32_t draw_placement_seed() {
  uint32_t seed = UINT32_MAX;
  if (opt_nokaslr) {
    log_message(LOG_LEVEL_INFO "KASLR disabled on kernel command line\n");
  } else if (EFI_STATUS status = efi_get_random_bytes(PLACEMENT_SEED_BYTES, &seed)) {
    if (status == EFI_NOT_FOUND) {
      log_message(LOG_LEVEL_INFO "EFI_RNG_PROTOCOL unavailable\n");
    } else {
      log_message(LOG_LEVEL_ERROR "ERROR: efi_get_random_bytes() failed (0x%lx)\n", status);
    }
    opt_nokaslr = true;
  }
  return seed;
}

EFI_STATUS place_kernel(uint64_t size, uint64_t& address) {
  // Chosen before the seed is drawn: a failing random source does not widen the alignment.
  const uint64_t alignment = opt_nokaslr ? IMAGE_ALIGN_NOKASLR : ALLOC_GRANULE;
  const uint32_t seed = draw_placement_seed();
  return place_image_randomly(size, alignment, address, seed, EfiLoaderCode, 0, ALLOC_ADDRESS_LIMIT);
}

}  // namespace

EFI_STATUS compressed_image_entry(EFI_HANDLE image_handle, EFI_SYSTEM_TABLE* system_table) {
  system_table_ptr = system_table;
  linked_image::relocate();

  EFI_LOADED_IMAGE_PROTOCOL* loaded_image;
  if (EFI_STATUS status = handle_protocol(image_handle, loaded_image)) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to locate parent's loaded image protocol\n");
    return status;
  }

  pool<char> command_line;
  if (EFI_STATUS status = acquire_command_line(*loaded_image, command_line)) return status;

  log_message(LOG_LEVEL_INFO "Decompressing Quarn Kernel...\n");
  uint64_t size;
  if (EFI_STATUS status = prepare_payload_decompression(size)) return status;

  uint64_t address;
  if (EFI_STATUS status = place_kernel(size, address)) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to allocate memory\n");
    release_decompression_workspace();
    return status;
  }
  pages kernel(size, address);
  if (EFI_STATUS status = decompress_payload(kernel.data(), kernel.size())) return status;

  const EFI_STATUS status =
      boot_decompressed_kernel(image_handle, *loaded_image, kernel.address(), command_line.get());
  if (!restore_image_attributes()) kernel.hand_over();  // A leak is better than a crash.
  return status;
}

}  // namespace quarn
