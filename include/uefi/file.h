#pragma once

#include "uefi/device_path.h"

namespace quarn {

inline constexpr uint64_t EFI_FILE_MODE_READ = 1;
inline constexpr EFI_GUID EFI_FILE_INFO_ID = "09576E92-6D3F-11D2-8E39-00A0C969723B"_guid;

// The file's name follows this header.
struct EFI_FILE_INFO {
  uint64_t Size;
  uint64_t FileSize;
  uint64_t unused[8];
};
static_assert(offsetof(EFI_FILE_INFO, FileSize) == 8 && sizeof(EFI_FILE_INFO) == 80);

struct EFI_FILE_PROTOCOL {
  uint64_t Revision;
  EFI_STATUS (*Open)(EFI_FILE_PROTOCOL* self, EFI_FILE_PROTOCOL** file, const char16_t* name, uint64_t mode,
                     uint64_t attributes);
  EFI_STATUS (*Close)(EFI_FILE_PROTOCOL* self);
  void* unused_0;
  EFI_STATUS (*Read)(EFI_FILE_PROTOCOL* self, uint64_t* size, void* buffer);
  void* unused_1[3];
  EFI_STATUS (*GetInfo)(EFI_FILE_PROTOCOL* self, const EFI_GUID* type, uint64_t* size, void* buffer);
};
static_assert(offsetof(EFI_FILE_PROTOCOL, Open) == 0x08);
static_assert(offsetof(EFI_FILE_PROTOCOL, Close) == 0x10);
static_assert(offsetof(EFI_FILE_PROTOCOL, Read) == 0x20);
static_assert(offsetof(EFI_FILE_PROTOCOL, GetInfo) == 0x40);

struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  static constexpr EFI_GUID guid = "964E5B22-6459-11D2-8E39-00A0C969723B"_guid;
  uint64_t Revision;
  EFI_STATUS (*OpenVolume)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* self, EFI_FILE_PROTOCOL** root);
};
static_assert(offsetof(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL, OpenVolume) == 8);

struct EFI_LOAD_FILE2_PROTOCOL {
  static constexpr EFI_GUID guid = "4006C0C1-FCB3-403E-996D-4A6C8724E06D"_guid;
  EFI_STATUS (*LoadFile)(EFI_LOAD_FILE2_PROTOCOL* self, const EFI_DEVICE_PATH_PROTOCOL* path,
                         bool boot_policy, uint64_t* size, void* buffer);
};

}  // namespace quarn
