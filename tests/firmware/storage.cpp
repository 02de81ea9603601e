/*
 * Simulates file volumes, a converter from text to device paths, and a provider of an initrd. Each
 * device fills in its protocol's function pointer, and the function gets back to its device by
 * casting self or through the current simulator. Opened files live in the simulator's open_files
 * until Close erases them, so a leaked one shows in held. Tests steer short reads, false sizes and
 * odd paths through the devices' fields.
 */
#include "tests/firmware/storage.h"

#include <algorithm>

#include "tests/firmware/services.h"

namespace quarn::sim {
namespace {

const std::string END_NODE = path_node(0x7F, 0xFF, "");
const std::string NAMED_VOLUME_NODE =
    path_node(1, 4, "volume1");  // Odd in length, so what follows is unaligned.

// A file, or with an empty name the root. Closing frees it, so that any later use is caught.
struct open_handle : EFI_FILE_PROTOCOL {
  // Not owned: the volume belongs to the simulator's devices and has to outlive the handle.
  file_system* volume;
  std::u16string name;
  uint64_t position = 0;
};

// Declared early because Open calls it and it in turn stores the address of Open.
EFI_FILE_PROTOCOL* open(file_system& volume, const std::u16string& name);

EFI_STATUS Open(EFI_FILE_PROTOCOL* self, EFI_FILE_PROTOCOL** file, const char16_t* name, uint64_t mode,
                uint64_t attributes) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  const auto& root = *static_cast<open_handle*>(self);
  require(root.name.empty() && mode == 1 && attributes == 0, "files are opened from the root, for reading");
  // The name must equal a key of files exactly; separators and case are not normalised.
  if (!root.volume->files.contains(name)) return EFI_NOT_FOUND;
  *file = open(*root.volume, name);
  return EFI_SUCCESS;
}

EFI_STATUS Close(EFI_FILE_PROTOCOL* self) {
  // Erasing drops the owning pointer and so frees the handle, even if enter then returns a
  // failure.
  require(current().open_files.erase(self) == 1, "only an open file is closed");
  return current().enter(__func__);
}

EFI_STATUS Read(EFI_FILE_PROTOCOL* self, uint64_t* size, void* buffer) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  auto& file = *static_cast<open_handle*>(self);
  // With longest_read at 4, a file of 10 bytes arrives as 4, 4, 2 and then 0 at its end. The
  // position moves by what was really copied, whatever size is reported.
  const uint64_t count = file.volume->files.at(file.name).copy(
      static_cast<char*>(buffer), std::min(*size, file.volume->longest_read), file.position);
  file.position += count;
  *size = count + file.volume->overstate_reads_by;
  return EFI_SUCCESS;
}

EFI_STATUS GetInfo(EFI_FILE_PROTOCOL* self, const EFI_GUID* type, uint64_t* size, void* buffer) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  require(bytes_of(*type) == bytes_of(EFI_FILE_INFO_ID), "only a file's own information is asked for");
  const auto& file = *static_cast<open_handle*>(self);
  const auto& claimed = file.volume->claimed_sizes;
  const uint64_t length =
      claimed.contains(file.name) ? claimed.at(file.name) : file.volume->files[file.name].size();
  const std::string name = utf16(file.name) + u16(0);
  // The fixed part is 8 + 8 + 64 = 80 bytes, followed by the name and its terminator. A name of
  // one character makes 80 + 4 = 84.
  return deliver(u64(80 + name.size()) + u64(length) + noise(64) + name, size, buffer);
}

EFI_FILE_PROTOCOL* open(file_system& volume, const std::u16string& name) {
  const auto handle = std::make_shared<open_handle>(
      open_handle{{.Open = Open, .Close = Close, .Read = Read, .GetInfo = GetInfo}, &volume, name});
  // The map holds the only lasting reference. Its key is the handle's address, which Close looks
  // up by the protocol pointer.
  current().open_files[handle.get()] = handle;
  return handle.get();
}

}  // namespace

file_system::file_system() {
  OpenVolume = [](EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* self, EFI_FILE_PROTOCOL** root) {
    // The name is spelled out because __func__ inside a lambda would not give it.
    if (EFI_STATUS status = current().enter("OpenVolume")) return status;
    *root = open(*static_cast<file_system*>(self), u"");
    return EFI_SUCCESS;
  };
}

file_system& add_own_volume(simulator& firmware) {
  auto& volume = firmware.add<file_system>();
  // add has just put the volume's handle last, so back() is that one.
  firmware.loaded_image.DeviceHandle = &firmware.handles.back();
  return volume;
}

// The node becomes the handle's device path, which LocateDevicePath matches against the start of a
// converted path.
file_system& add_named_volume(simulator& firmware) { return firmware.add(file_system(), NAMED_VOLUME_NODE); }

std::string path_node(uint8_t type, uint8_t subtype, const std::string& data) {
  // The length includes the header of 4 bytes, so the node with "volume1" says 11.
  return u8(type) + u8(subtype) + u16(4 + data.size()) + data;
}

path_converter::path_converter() {
  ConvertTextToDevicePath = [](const char16_t* terminated) -> EFI_DEVICE_PATH_PROTOCOL* {
    std::u16string_view text = terminated;
    if (current().enter("ConvertTextToDevicePath") != EFI_SUCCESS || text.empty()) return nullptr;
    std::string path;
    if (text.starts_with(u"Vol(1)")) {
      path = NAMED_VOLUME_NODE;
      // Drops the 6 characters of the volume and the separator after them; the minimum covers text
      // that ends without one. "Vol(1)/a" leaves "a".
      text.remove_prefix(std::min<size_t>(text.size(), 7));
    }
    // Text that names only the volume gets no file node. A forced node replaces the regular one
    // whatever the text says.
    if (!text.empty())
      path +=
          current().find<path_converter>().forced_file_node.value_or(path_node(4, 4, utf16(text) + u16(0)));
    // The path is a pool that the image has to free.
    return static_cast<EFI_DEVICE_PATH_PROTOCOL*>(current().memory.pool_with(path + END_NODE));
  };
}

initrd_provider::initrd_provider() {
  LoadFile = [](EFI_LOAD_FILE2_PROTOCOL* self, const EFI_DEVICE_PATH_PROTOCOL* path, bool boot_policy,
                uint64_t* size, void* buffer) {
    if (EFI_STATUS status = current().enter("LoadFile")) return status;
    // LocateDevicePath has moved the path past the provider's own node, so only the end node is
    // left.
    require(bytes_of(*path) == END_NODE && !boot_policy, "the provider is given the rest of its path");
    const auto& provider = *static_cast<initrd_provider*>(self);
    // A call with too small a buffer returns here with the true size; the override below touches
    // only a call that delivers the bytes.
    if (EFI_STATUS status = deliver(provider.bytes, size, buffer)) return status;
    *size = provider.size_after_loading.value_or(*size);
    return EFI_SUCCESS;
  };
}

initrd_provider& add_initrd_provider(simulator& firmware, const std::string& bytes) {
  auto& provider =
      firmware.add(initrd_provider(), path_node(4, 3, bytes_of("5568E427-68FC-4F3D-AC74-CA555231CC68"_guid)));
  // The bytes are set through the reference from add, which is the object that LoadFile sees.
  provider.bytes = bytes;
  return provider;
}

}  // namespace quarn::sim
