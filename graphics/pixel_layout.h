// How a graphics mode lays out a pixel.
#pragma once

#include <bit>

#include "uefi/graphics.h"

namespace quarn {

using mode_information = EFI_GRAPHICS_OUTPUT_MODE_INFORMATION;

// Whether the mode has a linear frame buffer in a format that we can describe.
inline bool is_usable(const mode_information& mode) { return mode.PixelFormat <= PixelBitMask; }

// From a mask's lowest set bit to its highest, gaps included.
struct bit_span {
  uint8_t bits;
  uint8_t shift;
};

inline bit_span span_of(uint32_t mask) {
  if (mask == 0) return {};
  const int shift = std::countr_zero(mask);
  return {static_cast<uint8_t>(std::bit_width(mask) - shift), static_cast<uint8_t>(shift)};
}

inline EFI_PIXEL_BITMASK masks_of(const mode_information& mode) {
  switch (mode.PixelFormat) {
    case PixelBitMask: return mode.PixelInformation;
    case PixelRedGreenBlueReserved8BitPerColor: return {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    default: return {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  }
}

inline uint8_t depth_of(const mode_information& mode) {
  const EFI_PIXEL_BITMASK masks = masks_of(mode);
  return span_of(masks.RedMask | masks.GreenMask | masks.BlueMask | masks.ReservedMask).bits;
}

}  // namespace quarn
