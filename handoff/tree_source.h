// The device tree from which the kernel's is made.
#pragma once

#include "pages.h"
#include "uefi/loaded_image.h"

namespace quarn {

struct tree_source {
  const void* tree = nullptr;  // Null: start from an empty tree.
  uint64_t size = 0;
  pages file_block;  // Holds the tree if it came from a file.
};

// The "dtb=" files, but only with Secure Boot off; else the firmware's tree; else none. It fails, with a
// message, only when a file that is named cannot be loaded.
EFI_STATUS choose_tree_source(const EFI_LOADED_IMAGE_PROTOCOL& loaded_image, const char* command_line,
                              tree_source& source);

}  // namespace quarn
