#pragma once

#include "uefi/base.h"

namespace quarn {

inline constexpr EFI_GUID EFI_RNG_ALGORITHM_RAW = "E43176D7-B6E8-4827-B784-7FFDC4B68561"_guid;

struct EFI_RNG_PROTOCOL {
  static constexpr EFI_GUID guid = "3152BCA5-EADE-433D-862E-C01CDC291F44"_guid;
  void* GetInfo;  // Not called.
  // A null algorithm asks for the firmware's default one.
  EFI_STATUS (*GetRNG)(EFI_RNG_PROTOCOL* self, const EFI_GUID* algorithm, uint64_t size, void* buffer);
};
static_assert(offsetof(EFI_RNG_PROTOCOL, GetRNG) == 8);

}  // namespace quarn
