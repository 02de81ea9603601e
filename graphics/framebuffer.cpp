#include "graphics/framebuffer.h"

#include "graphics/mode_choice.h"
#include "graphics/pixel_layout.h"
#include "log.h"
#include "pool.h"

namespace quarn {
namespace {

bool is_console_device(EFI_HANDLE handle) {
  void* marker;
  return handle_protocol(handle, CONSOLE_OUT_DEVICE_GUID, &marker) == EFI_SUCCESS;
}

// Among the devices whose current mode is usable: the console's, else the first.
EFI_GRAPHICS_OUTPUT_PROTOCOL* choose_device(const handle_list& handles) {
  EFI_GRAPHICS_OUTPUT_PROTOCOL* first = nullptr;
  for (EFI_HANDLE handle : handles) {
    EFI_GRAPHICS_OUTPUT_PROTOCOL* device;
    if (handle_protocol(handle, device) != EFI_SUCCESS || !is_usable(*device->Mode->Info)) continue;
    if (is_console_device(handle)) return device;
    if (!first) first = device;
  }
  return first;
}

}  // namespace

EFI_STATUS configure_framebuffer(display_info_record& record) {
  handle_list handles;
  if (EFI_STATUS status = handles.locate(EFI_GRAPHICS_OUTPUT_PROTOCOL::guid)) return status;
  EFI_GRAPHICS_OUTPUT_PROTOCOL* device = choose_device(handles);
  if (!device) return EFI_NOT_FOUND;

  const uint32_t mode = choose_graphics_mode(*device);
  if (mode != device->Mode->Mode && device->SetMode(device, mode) != EFI_SUCCESS) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to set requested mode\n");
  }
  fill_display_info_record(record, *device->Mode);
  return EFI_SUCCESS;
}

}  // namespace quarn
