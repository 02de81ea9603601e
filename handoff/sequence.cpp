#include "handoff/sequence.h"

#include "graphics/framebuffer.h"
#include "handoff/departure.h"
#include "handoff/memreserve.h"
#include "handoff/runtime_remap.h"
#include "loaders/event_log.h"
#include "loaders/initrd.h"
#include "loaders/random_seed.h"
#include "pages.h"

namespace quarn {
namespace {

constexpr uint64_t INITRD_LIMIT_BASE_ALIGN = uint64_t{1} << 30;
constexpr uint64_t INITRD_LIMIT_SPAN = uint64_t{1} << 47;

uint64_t initrd_limit(uint64_t kernel_address) {
  return round_down(kernel_address, INITRD_LIMIT_BASE_ALIGN) + INITRD_LIMIT_SPAN;
}

// Null when there is no display to describe.
display_info_record* set_up_display() {
  display_info_record* record = create_display_info_table();
  if (!record || configure_framebuffer(*record) == EFI_SUCCESS) return record;
  remove_display_info_table(record);
  return nullptr;
}

}  // namespace

EFI_STATUS boot_decompressed_kernel(EFI_HANDLE image_handle, const EFI_LOADED_IMAGE_PROTOCOL& loaded_image,
                                    uint64_t kernel_address, const char* command_line) {
  // The kernel can boot without any of these, so none of them fails the hand-off.
  (void)decide_runtime_remap();
  display_info_record* display = set_up_display();
  publish_tpm_event_log();
  (void)load_initial_ramdisk(&loaded_image, ANY_ADDRESS, initrd_limit(kernel_address), nullptr);
  (void)publish_random_seed_table();
  honour_runtime_properties();
  publish_memreserve_table();

  const EFI_STATUS status =
      build_device_tree_and_leave(image_handle, loaded_image, kernel_address, command_line);
  remove_display_info_table(display);
  return status;
}

}  // namespace quarn
