#pragma once

#include "uefi/base.h"

namespace quarn {

// A command line is always shorter than this many bytes.
inline constexpr int32_t COMMAND_LINE_LIMIT = 2048;

// Sets stub_options and fb_video_option from the words of `line`, which may be null and is not changed.
// Unknown words are passed over. It fails only for want of a pool, before any setting is touched.
EFI_STATUS parse_stub_options(const char* line);

}  // namespace quarn
