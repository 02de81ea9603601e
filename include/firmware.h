// The way to the firmware: its system table, typed protocol lookups and a few small services.
#pragma once

#include "uefi/system_table.h"

namespace quarn {

// Stored by the entry before anything else runs.
inline EFI_SYSTEM_TABLE* system_table_ptr = nullptr;

inline EFI_BOOT_SERVICES& boot_services() { return *system_table_ptr->BootServices; }
inline EFI_RUNTIME_SERVICES& runtime_services() { return *system_table_ptr->RuntimeServices; }

EFI_STATUS locate_protocol(const EFI_GUID& guid, void** protocol);
EFI_STATUS handle_protocol(EFI_HANDLE handle, const EFI_GUID& guid, void** protocol);

template <typename Protocol>
EFI_STATUS locate_protocol(Protocol*& protocol) {
  return locate_protocol(Protocol::guid, reinterpret_cast<void**>(&protocol));
}

template <typename Protocol>
EFI_STATUS handle_protocol(EFI_HANDLE handle, Protocol*& protocol) {
  return handle_protocol(handle, Protocol::guid, reinterpret_cast<void**>(&protocol));
}

// Finds the protocol on the device with which `path` begins, and moves `path` past that device.
template <typename Protocol>
EFI_STATUS locate_protocol_on_path(const EFI_DEVICE_PATH_PROTOCOL*& path, Protocol*& protocol) {
  EFI_HANDLE handle;
  if (EFI_STATUS status = boot_services().LocateDevicePath(&Protocol::guid, &path, &handle)) return status;
  return handle_protocol(handle, protocol);
}

EFI_STATUS allocate_pool(EFI_MEMORY_TYPE type, uint64_t size, void*& block);
void free_pool(void* block);  // Null is passed over.

// The first table under `guid`, or null.
void* find_configuration_table(const EFI_GUID& guid);

// Takes the place of any table under the same GUID. The memory stays the caller's.
EFI_STATUS install_table(const EFI_GUID& guid, void* table);
inline void withdraw_table(const EFI_GUID& guid) { (void)install_table(guid, nullptr); }

// From the firmware's default algorithm. EFI_NOT_FOUND when it has no random source.
EFI_STATUS efi_get_random_bytes(uint64_t count, void* buffer);

// EFI_TIMEOUT when no key came in time, EFI_UNSUPPORTED without console input.
EFI_STATUS wait_for_keypress(uint64_t timeout_microseconds, EFI_INPUT_KEY& key);

}  // namespace quarn
