// The graphics mode that "video=efifb:..." asks for.
#pragma once

#include <cstdint>

namespace quarn {

enum fb_option_form : uint32_t {
  FB_OPTION_NONE,
  FB_OPTION_MODE_NUMBER,  // mode=N
  FB_OPTION_GEOMETRY,     // WIDTHxHEIGHT, then perhaps -rgb, -bgr or -DEPTH
  FB_OPTION_AUTO,         // auto
  FB_OPTION_LIST,         // list
};

inline constexpr int32_t FB_FORMAT_ANY = -1;
inline constexpr uint8_t FB_DEPTH_ANY = 0;

struct fb_video_settings {
  fb_option_form fb_option_kind;
  uint32_t fb_option_mode_or_width;
  uint32_t fb_option_height;
  int32_t fb_option_format;  // An EFI_GRAPHICS_PIXEL_FORMAT, or FB_FORMAT_ANY.
  uint8_t fb_option_depth;
};

inline fb_video_settings fb_video_option{};

// Applies the comma-separated items of `text` in order, passing over those it does not know. Each item
// writes only the settings of its own form, so the last one decides.
void parse_fb_video_option(const char* text);

}  // namespace quarn
