// The system table and its two tables of services. Slots that the image never calls are only counted.
#pragma once

#include "uefi/console.h"
#include "uefi/device_path.h"
#include "uefi/memory.h"

namespace quarn {

struct EFI_TABLE_HEADER {
  uint64_t unused[3];
};

inline constexpr uint32_t EVT_TIMER = 0x80000000;
enum EFI_TIMER_DELAY : uint32_t { TimerRelative = 2 };
enum EFI_LOCATE_SEARCH_TYPE : uint32_t { ByProtocol = 2 };

struct EFI_BOOT_SERVICES {
  EFI_TABLE_HEADER Hdr;
  void* unused_0[2];
  EFI_STATUS (*AllocatePages)(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, uint64_t pages, uint64_t* address);
  EFI_STATUS (*FreePages)(uint64_t address, uint64_t pages);
  EFI_STATUS (*GetMemoryMap)(uint64_t* size, EFI_MEMORY_DESCRIPTOR* map, uint64_t* key,
                             uint64_t* descriptor_size, uint32_t* descriptor_version);
  EFI_STATUS (*AllocatePool)(EFI_MEMORY_TYPE type, uint64_t size, void** block);
  EFI_STATUS (*FreePool)(void* block);
  EFI_STATUS (*CreateEvent)(uint32_t type, uint64_t priority, void* notify, void* context, EFI_EVENT* event);
  EFI_STATUS (*SetTimer)(EFI_EVENT event, EFI_TIMER_DELAY type, uint64_t units_of_100ns);
  EFI_STATUS (*WaitForEvent)(uint64_t count, const EFI_EVENT* events, uint64_t* index);
  void* unused_1;
  EFI_STATUS (*CloseEvent)(EFI_EVENT event);
  void* unused_2[4];
  EFI_STATUS (*HandleProtocol)(EFI_HANDLE handle, const EFI_GUID* guid, void** protocol);
  void* unused_3[3];
  EFI_STATUS (*LocateDevicePath)(const EFI_GUID* guid, const EFI_DEVICE_PATH_PROTOCOL** path,
                                 EFI_HANDLE* handle);
  EFI_STATUS (*InstallConfigurationTable)(const EFI_GUID* guid, void* table);
  void* unused_4[4];
  EFI_STATUS (*ExitBootServices)(EFI_HANDLE image, uint64_t map_key);
  void* unused_5;
  EFI_STATUS (*Stall)(uint64_t microseconds);
  void* unused_6[2];
  EFI_STATUS (*DisconnectController)(EFI_HANDLE controller, EFI_HANDLE driver, EFI_HANDLE child);
  void* unused_7[4];
  EFI_STATUS (*LocateHandleBuffer)(EFI_LOCATE_SEARCH_TYPE how, const EFI_GUID* guid, void* key,
                                   uint64_t* count, EFI_HANDLE** handles);
  EFI_STATUS (*LocateProtocol)(const EFI_GUID* guid, void* registration, void** protocol);
  void* unused_8[3];
  void (*CopyMem)(void* destination, const void* source, uint64_t length);
  void (*SetMem)(void* buffer, uint64_t length, uint8_t value);
  void* unused_9;
};
static_assert(offsetof(EFI_BOOT_SERVICES, AllocatePages) == 0x28);
static_assert(offsetof(EFI_BOOT_SERVICES, FreePages) == 0x30);
static_assert(offsetof(EFI_BOOT_SERVICES, GetMemoryMap) == 0x38);
static_assert(offsetof(EFI_BOOT_SERVICES, AllocatePool) == 0x40);
static_assert(offsetof(EFI_BOOT_SERVICES, FreePool) == 0x48);
static_assert(offsetof(EFI_BOOT_SERVICES, CreateEvent) == 0x50);
static_assert(offsetof(EFI_BOOT_SERVICES, SetTimer) == 0x58);
static_assert(offsetof(EFI_BOOT_SERVICES, WaitForEvent) == 0x60);
static_assert(offsetof(EFI_BOOT_SERVICES, CloseEvent) == 0x70);
static_assert(offsetof(EFI_BOOT_SERVICES, HandleProtocol) == 0x98);
static_assert(offsetof(EFI_BOOT_SERVICES, LocateDevicePath) == 0xB8);
static_assert(offsetof(EFI_BOOT_SERVICES, InstallConfigurationTable) == 0xC0);
static_assert(offsetof(EFI_BOOT_SERVICES, ExitBootServices) == 0xE8);
static_assert(offsetof(EFI_BOOT_SERVICES, Stall) == 0xF8);
static_assert(offsetof(EFI_BOOT_SERVICES, DisconnectController) == 0x110);
static_assert(offsetof(EFI_BOOT_SERVICES, LocateHandleBuffer) == 0x138);
static_assert(offsetof(EFI_BOOT_SERVICES, LocateProtocol) == 0x140);
static_assert(offsetof(EFI_BOOT_SERVICES, CopyMem) == 0x160);
static_assert(offsetof(EFI_BOOT_SERVICES, SetMem) == 0x168);

inline constexpr EFI_GUID EFI_GLOBAL_VARIABLE = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid;
inline constexpr uint32_t EFI_VARIABLE_NON_VOLATILE = 0x1;

struct EFI_RUNTIME_SERVICES {
  EFI_TABLE_HEADER Hdr;
  void* unused_0[4];
  EFI_STATUS (*SetVirtualAddressMap)(uint64_t size, uint64_t descriptor_size, uint32_t descriptor_version,
                                     EFI_MEMORY_DESCRIPTOR* map);
  void* unused_1;
  EFI_STATUS (*GetVariable)(const char16_t* name, const EFI_GUID* vendor, uint32_t* attributes,
                            uint64_t* size, void* data);
  void* unused_2;
  EFI_STATUS (*SetVariable)(const char16_t* name, const EFI_GUID* vendor, uint32_t attributes, uint64_t size,
                            const void* data);
};
static_assert(offsetof(EFI_RUNTIME_SERVICES, SetVirtualAddressMap) == 0x38);
static_assert(offsetof(EFI_RUNTIME_SERVICES, GetVariable) == 0x48);
static_assert(offsetof(EFI_RUNTIME_SERVICES, SetVariable) == 0x58);

struct EFI_CONFIGURATION_TABLE {
  EFI_GUID VendorGuid;
  void* VendorTable;
};
static_assert(offsetof(EFI_CONFIGURATION_TABLE, VendorTable) == 16 && sizeof(EFI_CONFIGURATION_TABLE) == 24);

struct EFI_SYSTEM_TABLE {
  EFI_TABLE_HEADER Hdr;
  void* unused_0[3];
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* ConIn;
  void* unused_1;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* ConOut;
  void* unused_2[2];
  EFI_RUNTIME_SERVICES* RuntimeServices;
  EFI_BOOT_SERVICES* BootServices;  // The firmware clears this when boot services end.
  uint64_t NumberOfTableEntries;
  EFI_CONFIGURATION_TABLE* ConfigurationTable;
};
static_assert(offsetof(EFI_SYSTEM_TABLE, ConIn) == 0x30);
static_assert(offsetof(EFI_SYSTEM_TABLE, ConOut) == 0x40);
static_assert(offsetof(EFI_SYSTEM_TABLE, RuntimeServices) == 0x58);
static_assert(offsetof(EFI_SYSTEM_TABLE, BootServices) == 0x60);
static_assert(offsetof(EFI_SYSTEM_TABLE, NumberOfTableEntries) == 0x68);
static_assert(offsetof(EFI_SYSTEM_TABLE, ConfigurationTable) == 0x70);

inline constexpr EFI_GUID EFI_DTB_TABLE_GUID = "B1B621D5-F19C-41A5-830B-D9152C69AAE0"_guid;

inline constexpr EFI_GUID EFI_RT_PROPERTIES_TABLE_GUID = "EB66918A-7EEF-402A-842E-931D21C38AE9"_guid;
inline constexpr uint32_t EFI_RT_SUPPORTED_SET_VIRTUAL_ADDRESS_MAP = 0x80;

struct EFI_RT_PROPERTIES_TABLE {
  uint16_t Version;
  uint16_t Length;
  uint32_t RuntimeServicesSupported;
};
static_assert(offsetof(EFI_RT_PROPERTIES_TABLE, RuntimeServicesSupported) == 4);

}  // namespace quarn
