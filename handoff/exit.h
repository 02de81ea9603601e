#pragma once

#include "memory_map.h"

namespace quarn {

// Runs on the final memory map just before each attempt to leave. It must not change the memory map, and a
// second run must replace all that the first produced. A failure stops the exit.
using exit_map_callback = EFI_STATUS(boot_memory_map& final_map, void* context);

// Installs the final memory map as a table and ends boot services, trying once more if the map has changed
// in between. A failure, which is not reported, means that they have not ended.
EFI_STATUS leave_boot_services(EFI_HANDLE image_handle, void* context, exit_map_callback* callback);

}  // namespace quarn
