#pragma once

#include "uefi/base.h"

namespace quarn {

// The header of one node of a device path. Nodes follow each other without alignment.
struct [[gnu::packed]] EFI_DEVICE_PATH_PROTOCOL {
  uint8_t Type;
  uint8_t SubType;
  uint16_t Length;  // Of the whole node.
};
static_assert(offsetof(EFI_DEVICE_PATH_PROTOCOL, SubType) == 1 && sizeof(EFI_DEVICE_PATH_PROTOCOL) == 4);

inline constexpr uint8_t MEDIA_DEVICE_PATH = 4;
inline constexpr uint8_t MEDIA_VENDOR_DP = 3;
inline constexpr uint8_t MEDIA_FILEPATH_DP = 4;
inline constexpr uint8_t END_DEVICE_PATH_TYPE = 0x7F;
inline constexpr uint8_t END_ENTIRE_DEVICE_PATH_SUBTYPE = 0xFF;

struct EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL {
  static constexpr EFI_GUID guid = "05C99A21-C70F-4AD2-8A5F-35DF3343F51E"_guid;
  void* ConvertTextToDeviceNode;  // Not called.
  // The result is a pool that the caller frees, or null.
  EFI_DEVICE_PATH_PROTOCOL* (*ConvertTextToDevicePath)(const char16_t* text);
};
static_assert(offsetof(EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL, ConvertTextToDevicePath) == 8);

}  // namespace quarn
