#pragma once

#include "uefi/base.h"

namespace quarn {

inline constexpr uint16_t SMBIOS_HANDLE_PI_RESERVED = 0xFFFE;
inline constexpr uint8_t SMBIOS_TYPE_PROCESSOR_INFORMATION = 4;

struct [[gnu::packed]] EFI_SMBIOS_TABLE_HEADER {
  uint8_t Type;
  uint8_t Length;  // Of the formatted area, this header included. The strings follow that area.
  uint16_t Handle;
};
static_assert(offsetof(EFI_SMBIOS_TABLE_HEADER, Length) == 1);

struct [[gnu::packed]] SMBIOS_PROCESSOR_INFORMATION {
  EFI_SMBIOS_TABLE_HEADER Header;
  uint8_t unused[4];
  uint32_t ProcessorId[2];
  uint8_t ProcessorVersion;  // A string number.
};
static_assert(offsetof(SMBIOS_PROCESSOR_INFORMATION, ProcessorId) == 0x08);
static_assert(offsetof(SMBIOS_PROCESSOR_INFORMATION, ProcessorVersion) == 0x10);

struct EFI_SMBIOS_PROTOCOL {
  static constexpr EFI_GUID guid = "03583FF6-CB36-4940-947E-B9B39F4AFAF7"_guid;
  void* unused[3];
  EFI_STATUS (*GetNext)(EFI_SMBIOS_PROTOCOL* self, uint16_t* handle, const uint8_t* type,
                        const EFI_SMBIOS_TABLE_HEADER** record, EFI_HANDLE* producer);
};
static_assert(offsetof(EFI_SMBIOS_PROTOCOL, GetNext) == 0x18);

}  // namespace quarn
