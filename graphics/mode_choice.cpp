#include "graphics/mode_choice.h"

#include "address.h"
#include "graphics/pixel_layout.h"
#include "graphics/video_option.h"
#include "log.h"
#include "pool.h"

namespace quarn {
namespace {

constexpr uint64_t KEY_WAIT_MICROSECONDS = 10'000'000;

// Holds nothing when the query fails.
pool<mode_information> query_mode(EFI_GRAPHICS_OUTPUT_PROTOCOL& device, uint32_t number) {
  uint64_t size;
  mode_information* mode;
  if (device.QueryMode(&device, number, &size, &mode) != EFI_SUCCESS) return {};
  return pool<mode_information>(mode);
}

// Returns true to take the mode and end the scan.
using mode_callback = bool(const mode_information& mode, uint32_t number, uint64_t context);

// Visits the modes that can be queried, in order. Returns the one taken, or else the context as a mode
// number.
uint32_t scan_graphics_modes(EFI_GRAPHICS_OUTPUT_PROTOCOL& device, mode_callback* callback,
                             uint64_t context) {
  for (uint32_t number = 0; number < device.Mode->MaxMode; ++number) {
    const pool<mode_information> mode = query_mode(device, number);
    if (mode && callback(*mode, number, context)) return number;
  }
  return context;
}

uint32_t choose_by_number(EFI_GRAPHICS_OUTPUT_PROTOCOL& device, uint32_t current) {
  const uint32_t wanted = fb_video_option.fb_option_mode_or_width;
  if (wanted == current) return current;
  if (wanted >= device.Mode->MaxMode) {
    log_message(LOG_LEVEL_ERROR "ERROR: Requested mode is invalid\n");
    return current;
  }
  const pool<mode_information> mode = query_mode(device, wanted);
  if (!mode) {
    log_message(LOG_LEVEL_ERROR "ERROR: Couldn't get mode information\n");
    return current;
  }
  if (!is_usable(*mode)) {
    log_message(LOG_LEVEL_ERROR "ERROR: Invalid PixelFormat\n");
    return current;
  }
  return wanted;
}

bool mode_matches_requested_geometry(const mode_information& mode, uint32_t /*number*/,
                                     uint64_t /*context*/) {
  const fb_video_settings& wanted = fb_video_option;
  return is_usable(mode) && mode.HorizontalResolution == wanted.fb_option_mode_or_width &&
         mode.VerticalResolution == wanted.fb_option_height &&
         (wanted.fb_option_format < 0 || wanted.fb_option_format == static_cast<int32_t>(mode.PixelFormat)) &&
         (wanted.fb_option_depth == FB_DEPTH_ANY || wanted.fb_option_depth == depth_of(mode));
}

uint32_t choose_by_geometry(EFI_GRAPHICS_OUTPUT_PROTOCOL& device, uint32_t current) {
  if (mode_matches_requested_geometry(*device.Mode->Info, current, 0)) return current;
  return scan_graphics_modes(device, mode_matches_requested_geometry, current);
}

struct best_mode_record {
  uint32_t number;
  uint32_t area;
  uint8_t depth;
};

bool keep_largest_mode(const mode_information& mode, uint32_t number, uint64_t context) {
  if (!is_usable(mode)) return false;
  best_mode_record& best = *at_address<best_mode_record>(context);
  const uint32_t area = mode.HorizontalResolution * mode.VerticalResolution;
  const uint8_t depth = depth_of(mode);
  if (area > best.area || (area == best.area && depth > best.depth)) best = {number, area, depth};
  return false;
}

uint32_t choose_largest(EFI_GRAPHICS_OUTPUT_PROTOCOL& device, uint32_t current) {
  best_mode_record best{current, 0, 0};
  scan_graphics_modes(device, keep_largest_mode, address_of(&best));
  return best.number;
}

const char* format_name(EFI_GRAPHICS_PIXEL_FORMAT format) {
  static constexpr char NAMES[][4] = {"rgb", "bgr", "", "blt"};
  return format <= PixelBltOnly ? NAMES[format] : "xxx";
}

bool print_mode_line(const mode_information& mode, uint32_t number, uint64_t current) {
  const uint8_t depth = mode.PixelFormat == PixelBitMask ? depth_of(mode) : 0;
  log_message("Mode %3u %c%c: Resolution %ux%u-%s%.0hhu\n", number, number == current ? '*' : ' ',
              is_usable(mode) ? ' ' : '-', mode.HorizontalResolution, mode.VerticalResolution,
              format_name(mode.PixelFormat), depth);
  return false;
}

void list_modes(EFI_GRAPHICS_OUTPUT_PROTOCOL& device, uint32_t current) {
  log_message("Available graphics modes are 0-%u\n", device.Mode->MaxMode - 1);
  write_console_text("  * = current mode\n  - = unusable mode\n");
  scan_graphics_modes(device, print_mode_line, current);
  write_console_text("\nPress any key to continue (or wait 10 seconds)\n");

  EFI_INPUT_KEY key;
  const EFI_STATUS status = wait_for_keypress(KEY_WAIT_MICROSECONDS, key);
  if (status != EFI_SUCCESS && status != EFI_TIMEOUT) {
    log_message(LOG_LEVEL_ERROR "ERROR: Unable to read key, continuing in 10 seconds\n");
    (void)boot_services().Stall(KEY_WAIT_MICROSECONDS);
  }
}

}  // namespace

uint32_t choose_graphics_mode(EFI_GRAPHICS_OUTPUT_PROTOCOL& device) {
  const uint32_t current = device.Mode->Mode;
  switch (fb_video_option.fb_option_kind) {
    case FB_OPTION_MODE_NUMBER: return choose_by_number(device, current);
    case FB_OPTION_GEOMETRY: return choose_by_geometry(device, current);
    case FB_OPTION_AUTO: return choose_largest(device, current);
    case FB_OPTION_LIST: list_modes(device, current); return current;
    default: return current;
  }
}

}  // namespace quarn
