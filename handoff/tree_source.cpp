#include "handoff/tree_source.h"

#include <libfdt.h>

#include "firmware.h"
#include "handoff/secure_boot.h"
#include "loaders/files.h"
#include "log.h"
#include "string_routines.h"

namespace quarn {
namespace {

using namespace std::string_view_literals;

// Success also when there is no file to load.
EFI_STATUS load_tree_from_files(const EFI_LOADED_IMAGE_PROTOCOL& loaded_image, tree_source& source) {
  void* block;
  const EFI_STATUS status =
      load_files_named_on_cmdline(loaded_image, u"dtb="sv, ANY_ADDRESS, ANY_ADDRESS, &block, &source.size);
  if (status == EFI_NOT_READY) return EFI_SUCCESS;
  if (status != EFI_SUCCESS) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to load device tree!\n");
    return status;
  }
  source.tree = block;
  source.file_block.reset(source.size, address_of(block));
  return EFI_SUCCESS;
}

const void* device_tree_from_firmware(uint64_t& size) {
  const void* tree = find_configuration_table(EFI_DTB_TABLE_GUID);
  if (!tree) return nullptr;
  if (fdt_check_header(tree) != 0) {
    log_message(LOG_LEVEL_ERROR "ERROR: Invalid header detected on UEFI supplied FDT, ignoring ...\n");
    return nullptr;
  }
  size = fdt_totalsize(tree);
  return tree;
}

}  // namespace

EFI_STATUS choose_tree_source(const EFI_LOADED_IMAGE_PROTOCOL& loaded_image, const char* command_line,
                              tree_source& source) {
  // Nobody has signed a file, and a device tree has the power to subvert the kernel.
  if (query_secure_boot_state() == SECURE_BOOT_DISABLED) {
    if (EFI_STATUS status = load_tree_from_files(loaded_image, source)) return status;
  } else if (command_line && strstr(command_line, "dtb=")) {
    log_message(LOG_LEVEL_ERROR "ERROR: Ignoring DTB from command line.\n");
  }
  if (source.tree) {
    log_message(LOG_LEVEL_INFO "Using DTB from command line\n");
    return EFI_SUCCESS;
  }

  source.tree = device_tree_from_firmware(source.size);
  if (source.tree) {
    log_message(LOG_LEVEL_INFO "Using DTB from configuration table\n");
  } else {
    log_message(LOG_LEVEL_INFO "Generating empty DTB\n");
  }
  return EFI_SUCCESS;
}

}  // namespace quarn
