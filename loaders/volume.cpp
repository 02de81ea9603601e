/*
 * Turns a file name that may carry a device path into an open volume and a path on it. The
 * firmware converts the text, the file system is looked up along the resulting path, and the node
 * left over becomes the new name. If that finds no usable volume, the file system of the caller's
 * own device is opened instead. The converter is looked up once and kept in a variable shared by
 * later calls.
 */
#include "loaders/volume.h"

#include <algorithm>

#include "address.h"
#include "log.h"
#include "pool.h"
#include "string_routines.h"

namespace quarn {
namespace {

EFI_STATUS open_root(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL& file_system, open_file& volume) {
  EFI_FILE_PROTOCOL* root;
  if (EFI_STATUS status = file_system.OpenVolume(&file_system, &root)) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to open volume\n");
    return status;
  }
  // From here on the owner closes the root.
  volume.reset(root);
  return EFI_SUCCESS;
}

// Holds nothing when the firmware cannot convert the text.
pool<EFI_DEVICE_PATH_PROTOCOL> convert_to_device_path(const file_name& text) {
  if (!device_path_from_text_cache) {
    EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL* converter;
    if (locate_protocol(converter) != EFI_SUCCESS) return {};
    device_path_from_text_cache = converter;
  }
  return pool<EFI_DEVICE_PATH_PROTOCOL>(device_path_from_text_cache->ConvertTextToDevicePath(text.data()));
}

EFI_STATUS copy_path_name(const EFI_DEVICE_PATH_PROTOCOL& node, file_name& name) {
  // A length below that of the node's header would make the subtraction below wrap around.
  if (node.Type != MEDIA_DEVICE_PATH || node.SubType != MEDIA_FILEPATH_DP || node.Length < sizeof node) {
    log_message(LOG_LEVEL_WARNING "WARNING: Unexpected device path node type: (%x, %x)\n", node.Type,
                node.SubType);
    return EFI_LOAD_ERROR;
  }
  // A node of 16 bytes with a 4-byte header holds 6 units. At most 255 are taken, which leaves
  // room for the NUL.
  const size_t units = std::min((node.Length - sizeof node) / sizeof(char16_t), name.size() - 1);
  memmove(name.data(), behind<const void>(&node), units * sizeof(char16_t));
  name[units] = 0;
  return EFI_SUCCESS;
}

// EFI_NOT_FOUND and EFI_UNSUPPORTED mean that the name gives no volume that can be used.
EFI_STATUS open_named_volume(file_name& name, open_file& volume) {
  const pool<EFI_DEVICE_PATH_PROTOCOL> path = convert_to_device_path(name);
  if (!path) return EFI_NOT_FOUND;
  const EFI_DEVICE_PATH_PROTOCOL* rest = path.get();
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* file_system;
  // Moves `rest` past the nodes that lead to the device. It points into `path`, which must
  // therefore live until the name has been copied.
  if (locate_protocol_on_path(rest, file_system) != EFI_SUCCESS) return EFI_NOT_FOUND;
  if (EFI_STATUS status = copy_path_name(*rest, name)) return status;
  return open_root(*file_system, volume);
}

EFI_STATUS open_volume_on(EFI_HANDLE device, open_file& volume) {
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* file_system;
  if (EFI_STATUS status = handle_protocol(device, file_system)) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to handle fs_proto\n");
    return status;
  }
  return open_root(*file_system, volume);
}

}  // namespace

EFI_STATUS open_volume_of(file_name& name, EFI_HANDLE own_device, open_file& volume) {
  const EFI_STATUS status = open_named_volume(name, volume);
  // A plain file name has no device in its path and ends up here. Other errors, such as the
  // EFI_LOAD_ERROR for an unexpected node, are passed on without trying the own device.
  return status == EFI_NOT_FOUND || status == EFI_UNSUPPORTED ? open_volume_on(own_device, volume) : status;
}

}  // namespace quarn
