// A firmware that keeps state and forgives nothing. It starts with a console, RAM and the image's own handle;
// a test adds the devices that it needs. Making one also resets the image's variables, as loading it would.
#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>

#include "tests/firmware/calls.h"
#include "tests/firmware/cpu.h"
#include "tests/firmware/memory.h"
#include "uefi/loaded_image.h"
#include "uefi/system_table.h"

struct quarn::firmware_handle {
  std::map<std::string, void*> protocols;  // By the bytes of the GUID.
  std::string device_path;                 // Without its end node.
};

namespace quarn::sim {

struct variable {
  std::string value;
  uint32_t attributes = 0;
};

struct simulator {
  simulator();
  simulator(const simulator&) = delete;
  ~simulator();

  // Runs the whole image. EFI_SUCCESS stands for the kernel having been entered.
  EFI_STATUS boot();

  // The buffer is exactly as long as the text, so that reading beyond it is caught.
  void set_load_options(std::u16string_view text) { set_raw_load_options(utf16(text)); }
  void set_raw_load_options(const std::string& bytes);

  // Puts a new device on a handle of its own.
  template <typename Device>
  Device& add(Device device = {}, const std::string& device_path = "") {
    const auto owned = std::make_shared<Device>(std::move(device));
    devices.push_back(owned);
    handles.push_back({{{bytes_of(Device::guid), owned.get()}}, device_path});
    return *owned;
  }

  // The first of its kind, which must exist.
  template <typename Device>
  Device& find() {
    const std::string guid = bytes_of(Device::guid);
    const auto has_it = [&](const firmware_handle& handle) { return handle.protocols.contains(guid); };
    return *static_cast<Device*>(std::ranges::find_if(handles, has_it)->protocols[guid]);
  }

  void set_table(const EFI_GUID& guid, void* table);
  void add_table(const EFI_GUID& guid, const std::string& bytes) { set_table(guid, memory.pool_with(bytes)); }
  void* table(const EFI_GUID& guid) const;
  bool is_table(const void* block) const;
  // All of the pool that is installed as the table; "none" without one.
  std::string table_bytes(const EFI_GUID& guid) const;

  static std::string variable_key(const EFI_GUID& vendor, std::u16string_view name) {
    return bytes_of(vendor) + utf16(name);
  }

  // What the image has taken and neither given back nor installed as a table: "pool of 16", "pages of 65536",
  // "file" or "event".
  std::vector<std::string> held() const;

  // What has been printed since the last time, in ASCII and without carriage returns.
  std::string take_printed();

  // For a service that exists only until the exit.
  EFI_STATUS enter(const std::string& name);

  call_log calls;
  sim::memory memory;
  processor_state processor;
  std::string payload_and_trailer;
  bool relocated = false;
  bool exited = false;

  std::deque<firmware_handle> handles;
  std::vector<std::shared_ptr<void>> devices;
  std::vector<EFI_HANDLE> disconnected;
  std::vector<EFI_CONFIGURATION_TABLE> tables;
  std::map<std::string, variable> variables;
  std::optional<std::string> virtual_map;  // As SetVirtualAddressMap received it.
  std::map<const void*, std::shared_ptr<void>> open_files;

  std::vector<std::u16string> console_output;  // One entry for each call.
  bool key_pressed = false;
  std::map<EFI_EVENT, uint64_t> timers;  // The open ones, with what they were set to.
  uint64_t microseconds_waited = 0;

  EFI_HANDLE image_handle;
  std::vector<char> load_options;
  EFI_LOADED_IMAGE_PROTOCOL loaded_image{};
  EFI_SYSTEM_TABLE system_table{};
};

// The one that exists.
simulator& current();

}  // namespace quarn::sim
