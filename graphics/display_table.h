// The configuration table that describes the frame buffer to the kernel.
#pragma once

#include "uefi/graphics.h"

namespace quarn {

// Not const: the container keeps this GUID in its data section.
inline constinit EFI_GUID DISPLAY_INFO_TABLE_GUID = "E03FC20A-85DC-406E-B90E-4AB502371D95"_guid;

inline constexpr uint8_t DISPLAY_KIND_GOP_FRAMEBUFFER = 0x70;
inline constexpr uint32_t DISPLAY_CAP_DEFAULT = 0x1;
inline constexpr uint32_t DISPLAY_CAP_HIGH_BASE = 0x2;

struct [[gnu::packed]] display_info_record {
  uint8_t zero_0[15];
  uint8_t display_kind;
  uint8_t zero_1[2];
  uint16_t width;
  uint16_t height;
  uint16_t bits_per_pixel;
  uint32_t fb_base_low;
  uint32_t fb_size;
  uint8_t zero_2[4];
  uint16_t line_bytes;
  uint8_t red_bits, red_shift;
  uint8_t green_bits, green_shift;
  uint8_t blue_bits, blue_shift;
  uint8_t reserved_bits, reserved_shift;
  uint8_t zero_3[4];
  uint16_t fixed_one;
  uint8_t zero_4[2];
  uint32_t capabilities;
  uint32_t fb_base_high;
  uint8_t zero_5[2];
};
static_assert(offsetof(display_info_record, display_kind) == 0x0F);
static_assert(offsetof(display_info_record, width) == 0x12);
static_assert(offsetof(display_info_record, line_bytes) == 0x24);
static_assert(offsetof(display_info_record, fixed_one) == 0x32);
static_assert(offsetof(display_info_record, capabilities) == 0x36 && sizeof(display_info_record) == 64);

// A new record, all zero and already installed; null when that fails.
display_info_record* create_display_info_table();

// Withdraws and frees the record, which may be null.
void remove_display_info_table(display_info_record* record);

// Describes the mode in a record that is still all zero.
void fill_display_info_record(display_info_record& record, const EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE& mode);

}  // namespace quarn
