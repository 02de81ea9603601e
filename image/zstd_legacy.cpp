// The packaged zstd also decodes three formats from before its standard, in 90 KB of code with absolute
// pointers. Defining their entry points here keeps that code out of the link. A frame in such a format,
// which one damaged byte of the magic number can make of ours, is refused like any unknown one.
#include <zstd.h>
#include <zstd_errors.h>

#define SAME_AS(function) [[gnu::alias(#function)]] decltype(function)

#define REFUSE_FORMAT(version)                                        \
  SAME_AS(refuse_frame_size) ZSTD##version##_findFrameSizeInfoLegacy; \
  SAME_AS(refuse_context) ZSTD##version##_createDCtx;                 \
  SAME_AS(refuse_context) ZBUFF##version##_createDCtx;                \
  SAME_AS(refuse_frame) ZSTD##version##_freeDCtx;                     \
  SAME_AS(refuse_frame) ZSTD##version##_getFrameParams;               \
  SAME_AS(refuse_frame) ZSTD##version##_decompress_usingDict;         \
  SAME_AS(refuse_frame) ZBUFF##version##_freeDCtx;                    \
  SAME_AS(refuse_frame) ZBUFF##version##_decompressInitDictionary;    \
  SAME_AS(refuse_frame) ZBUFF##version##_decompressContinue;

extern "C" {

size_t refuse_frame() { return -size_t{ZSTD_error_prefix_unknown}; }

void* refuse_context() { return nullptr; }

void refuse_frame_size(const void* /*source*/, size_t /*size*/, size_t* frame_size,
                       unsigned long long* bound) {
  *frame_size = refuse_frame();
  *bound = ZSTD_CONTENTSIZE_ERROR;
}

REFUSE_FORMAT(v05)
REFUSE_FORMAT(v06)
REFUSE_FORMAT(v07)
}
