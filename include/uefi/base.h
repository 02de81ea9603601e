// The types that all of UEFI is written in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quarn {

// Zero is success, so `if (EFI_STATUS status = step()) return status;` passes a failure up.
enum [[nodiscard]] EFI_STATUS : uint64_t {
  EFI_SUCCESS = 0,
  EFI_LOAD_ERROR = 0x8000000000000001,
  EFI_INVALID_PARAMETER = 0x8000000000000002,
  EFI_UNSUPPORTED = 0x8000000000000003,
  EFI_BUFFER_TOO_SMALL = 0x8000000000000005,
  EFI_NOT_READY = 0x8000000000000006,
  EFI_DEVICE_ERROR = 0x8000000000000007,
  EFI_OUT_OF_RESOURCES = 0x8000000000000009,
  EFI_NOT_FOUND = 0x800000000000000E,
  EFI_TIMEOUT = 0x8000000000000012,
};

using EFI_HANDLE = struct firmware_handle*;
using EFI_EVENT = struct firmware_event*;

struct alignas(8) EFI_GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
static_assert(sizeof(EFI_GUID) == 16);

// Text that is not of the form "01234567-89AB-CDEF-0123-456789ABCDEF" does not compile.
consteval EFI_GUID operator""_guid(const char* text, size_t length) {
  if (length != 36) __builtin_trap();
  const auto digits = [&text](int count) {
    if (*text == '-') ++text;
    uint32_t value = 0;
    for (; count > 0; --count, ++text) {
      const bool decimal = *text >= '0' && *text <= '9';
      if (!decimal && (*text < 'A' || *text > 'F')) __builtin_trap();
      value = value * 16 + (decimal ? *text - '0' : *text - 'A' + 10);
    }
    return value;
  };
  EFI_GUID guid{digits(8), static_cast<uint16_t>(digits(4)), static_cast<uint16_t>(digits(4)), {}};
  for (uint8_t& byte : guid.Data4) byte = digits(2);
  return guid;
}

}  // namespace quarn
