#include "handoff/departure.h"

#include "handoff/device_tree.h"
#include "handoff/exit.h"
#include "handoff/kernel_entry.h"
#include "handoff/virtual_map.h"
#include "log.h"
#include "stub_options.h"

namespace quarn {
namespace {

struct exit_context {
  boot_memory_map* final_map = nullptr;
  virtual_map_buffer virtual_map;  // Empty with opt_novamap.
  int32_t virtual_map_count = 0;
  void* device_tree = nullptr;
};

EFI_STATUS after_final_memory_map(boot_memory_map& final_map, void* untyped_context) {
  exit_context& context = *static_cast<exit_context*>(untyped_context);
  context.final_map = &final_map;
  if (EFI_STATUS status =
          assign_runtime_virtual_addresses(final_map, context.virtual_map, context.virtual_map_count)) {
    return status;
  }
  return record_memory_map(context.device_tree, final_map);
}

EFI_STATUS depart(EFI_HANDLE image_handle, const EFI_LOADED_IMAGE_PROTOCOL& loaded_image,
                  uint64_t kernel_address, const char* command_line) {
  exit_context context;
  if (!opt_novamap) {
    if (EFI_STATUS status = prepare_virtual_map_buffer(context.virtual_map)) {
      log_message(LOG_LEVEL_ERROR "ERROR: Unable to retrieve UEFI memory map.\n");
      return status;
    }
  }

  tree_source source;
  if (choose_tree_source(loaded_image, command_line, source) != EFI_SUCCESS) return EFI_LOAD_ERROR;

  log_message(LOG_LEVEL_INFO "Exiting boot services...\n");
  pages tree;
  if (tree.allocate_below(DEVICE_TREE_BUFFER_SIZE, ANY_ADDRESS) != EFI_SUCCESS) {
    log_message(LOG_LEVEL_ERROR "ERROR: Unable to allocate memory for new device tree.\n");
    return EFI_LOAD_ERROR;
  }
  if (build_device_tree(tree.data(), source, command_line) != EFI_SUCCESS) {
    log_message(LOG_LEVEL_ERROR "ERROR: Unable to construct new device tree.\n");
    return EFI_LOAD_ERROR;
  }

  context.device_tree = tree.data();
  if (leave_boot_services(image_handle, &context, after_final_memory_map) != EFI_SUCCESS) {
    log_message(LOG_LEVEL_ERROR "ERROR: Exit boot services failed.\n");
    return EFI_LOAD_ERROR;
  }

  // Boot services are gone: nothing can be printed or released any more.
  if (!opt_novamap)
    set_runtime_virtual_map(*context.final_map, context.virtual_map, context.virtual_map_count);
  jump_to_kernel(kernel_address, tree.data());
}

}  // namespace

EFI_STATUS build_device_tree_and_leave(EFI_HANDLE image_handle, const EFI_LOADED_IMAGE_PROTOCOL& loaded_image,
                                       uint64_t kernel_address, const char* command_line) {
  const EFI_STATUS status = depart(image_handle, loaded_image, kernel_address, command_line);
  log_message(LOG_LEVEL_ERROR "ERROR: Failed to update FDT and exit boot services\n");
  return status;
}

}  // namespace quarn
