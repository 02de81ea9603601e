#include "graphics/video_option.h"

#include "char_class.h"
#include "comma_list.h"
#include "numbers.h"
#include "uefi/graphics.h"

namespace quarn {
namespace {

void apply_mode_number(const char* text) {
  const uint32_t mode = parse_unsigned_number(text, &text, 0);
  if (!ends_item(*text)) return;
  fb_video_option.fb_option_kind = FB_OPTION_MODE_NUMBER;
  fb_video_option.fb_option_mode_or_width = mode;
}

void apply_geometry(const char* text) {
  const uint32_t width = parse_unsigned_number(text, &text, 10);
  if (text[0] != 'x' || !is_digit(text[1])) return;
  const uint32_t height = parse_unsigned_number(text + 1, &text, 10);

  int32_t format = FB_FORMAT_ANY;
  uint8_t depth = FB_DEPTH_ANY;
  if (item_is(text, "-rgb")) {
    format = PixelRedGreenBlueReserved8BitPerColor;
  } else if (item_is(text, "-bgr")) {
    format = PixelBlueGreenRedReserved8BitPerColor;
  } else {
    if (text[0] == '-' && is_digit(text[1])) depth = parse_unsigned_number(text + 1, &text, 10);
    if (!ends_item(*text)) return;
  }
  fb_video_option = {FB_OPTION_GEOMETRY, width, height, format, depth};
}

}  // namespace

void parse_fb_video_option(const char* text) {
  for (const char* item = text; *item != '\0'; item = next_item(item)) {
    if (const char* number = after_prefix(item, "mode=")) {
      apply_mode_number(number);
    } else if (is_digit(*item)) {
      apply_geometry(item);
    } else if (item_is(item, "auto")) {
      fb_video_option.fb_option_kind = FB_OPTION_AUTO;
    } else if (item_is(item, "list")) {
      fb_video_option.fb_option_kind = FB_OPTION_LIST;
    }
  }
}

}  // namespace quarn
