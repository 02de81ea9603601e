#include "graphics/display_table.h"

#include "graphics/pixel_layout.h"
#include "pool.h"
#include "string_routines.h"

namespace quarn {
namespace {

display_info_record* install_display_info_table() {
  pool<display_info_record> record;
  if (record.allocate(EfiACPIReclaimMemory) != EFI_SUCCESS) return nullptr;
  memset(record.get(), 0, sizeof *record);
  if (install_table(DISPLAY_INFO_TABLE_GUID, record.get()) != EFI_SUCCESS) return nullptr;
  return record.hand_over();
}

void describe_colour(uint32_t mask, uint8_t& bits, uint8_t& shift) {
  const bit_span span = span_of(mask);
  bits = span.bits;
  shift = span.shift;
}

}  // namespace

display_info_record* create_display_info_table() { return install_display_info_table(); }

void remove_display_info_table(display_info_record* record) {
  if (!record) return;
  withdraw_table(DISPLAY_INFO_TABLE_GUID);
  free_pool(record);
}

void fill_display_info_record(display_info_record& record, const EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE& mode) {
  const mode_information& info = *mode.Info;
  record.display_kind = DISPLAY_KIND_GOP_FRAMEBUFFER;
  record.width = info.HorizontalResolution;
  record.height = info.VerticalResolution;
  record.fb_base_low = mode.FrameBufferBase;
  record.fb_base_high = mode.FrameBufferBase >> 32;
  record.capabilities = DISPLAY_CAP_DEFAULT | (record.fb_base_high != 0 ? DISPLAY_CAP_HIGH_BASE : 0);
  record.fixed_one = 1;

  const EFI_PIXEL_BITMASK masks = masks_of(info);
  describe_colour(masks.RedMask, record.red_bits, record.red_shift);
  describe_colour(masks.GreenMask, record.green_bits, record.green_shift);
  describe_colour(masks.BlueMask, record.blue_bits, record.blue_shift);
  describe_colour(masks.ReservedMask, record.reserved_bits, record.reserved_shift);
  record.bits_per_pixel = record.red_bits + record.green_bits + record.blue_bits + record.reserved_bits;

  record.line_bytes = info.PixelsPerScanLine * record.bits_per_pixel / 8;
  record.fb_size = uint32_t{record.height} * record.line_bytes;
}

}  // namespace quarn
