#pragma once

#include "uefi/base.h"

namespace quarn {

enum EFI_GRAPHICS_PIXEL_FORMAT : uint32_t {
  PixelRedGreenBlueReserved8BitPerColor,
  PixelBlueGreenRedReserved8BitPerColor,
  PixelBitMask,
  PixelBltOnly,
};

struct EFI_PIXEL_BITMASK {
  uint32_t RedMask;
  uint32_t GreenMask;
  uint32_t BlueMask;
  uint32_t ReservedMask;
};
static_assert(offsetof(EFI_PIXEL_BITMASK, GreenMask) == 4 && offsetof(EFI_PIXEL_BITMASK, BlueMask) == 8);
static_assert(offsetof(EFI_PIXEL_BITMASK, ReservedMask) == 12);

struct EFI_GRAPHICS_OUTPUT_MODE_INFORMATION {
  uint32_t Version;
  uint32_t HorizontalResolution;
  uint32_t VerticalResolution;
  EFI_GRAPHICS_PIXEL_FORMAT PixelFormat;
  EFI_PIXEL_BITMASK PixelInformation;  // Meaningful with PixelBitMask only.
  uint32_t PixelsPerScanLine;
};
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION, HorizontalResolution) == 4);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION, VerticalResolution) == 8);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION, PixelFormat) == 12);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION, PixelsPerScanLine) == 32);

struct EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE {
  uint32_t MaxMode;  // The number of modes.
  uint32_t Mode;
  const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Info;
  uint64_t SizeOfInfo;
  uint64_t FrameBufferBase;
};
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE, Mode) == 4);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE, Info) == 8);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE, FrameBufferBase) == 24);

struct EFI_GRAPHICS_OUTPUT_PROTOCOL {
  static constexpr EFI_GUID guid = "9042A9DE-23DC-4A38-96FB-7ADED080516A"_guid;
  // The information is a pool that the caller frees.
  EFI_STATUS (*QueryMode)(EFI_GRAPHICS_OUTPUT_PROTOCOL* self, uint32_t mode, uint64_t* size,
                          EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** information);
  EFI_STATUS (*SetMode)(EFI_GRAPHICS_OUTPUT_PROTOCOL* self, uint32_t mode);
  void* Blt;  // Not called.
  const EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE* Mode;
};
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL, SetMode) == 8);
static_assert(offsetof(EFI_GRAPHICS_OUTPUT_PROTOCOL, Mode) == 24);

// Marks the handle of a console output device; it has no interface.
inline constexpr EFI_GUID CONSOLE_OUT_DEVICE_GUID = "D3B36F2C-D551-11D4-9A46-0090273FC14D"_guid;

}  // namespace quarn
