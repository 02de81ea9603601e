#pragma once

#include "uefi/base.h"

namespace quarn {

struct EFI_LOADED_IMAGE_PROTOCOL {
  static constexpr EFI_GUID guid = "5B1B31A1-9562-11D2-8E3F-00A0C969723B"_guid;
  void* unused_0[3];
  EFI_HANDLE DeviceHandle;
  void* unused_1[2];
  uint32_t LoadOptionsSize;  // In bytes.
  const void* LoadOptions;   // UTF-16 by convention. May be null, and need not be terminated.
};
static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, DeviceHandle) == 0x18);
static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, LoadOptionsSize) == 0x30);
static_assert(offsetof(EFI_LOADED_IMAGE_PROTOCOL, LoadOptions) == 0x38);

}  // namespace quarn
