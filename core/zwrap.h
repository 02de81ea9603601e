// A thin call layer over zstd's decompression side. The image carries it; the boot itself calls zstd
// directly.
#pragma once

#include <zstd.h>

namespace quarn {

int zwrap_is_error(size_t result);
int zwrap_error_code(size_t result);  // 0 for a result that is no error.
const char* zwrap_error_name(size_t result);

// The image has no heap: only an allocator with both callbacks can create a context or a dictionary.
size_t zwrap_context_workspace_size();
ZSTD_DCtx* zwrap_init_context_in_workspace(void* workspace, size_t size);
ZSTD_DCtx* zwrap_create_context(ZSTD_customMem allocator);
size_t zwrap_free_context(ZSTD_DCtx* context);

// The dictionary refers to `bytes`, which must outlive it.
ZSTD_DDict* zwrap_create_dictionary_by_reference(const void* bytes, size_t size, ZSTD_customMem allocator);
size_t zwrap_free_dictionary(ZSTD_DDict* dictionary);

size_t zwrap_decompress(ZSTD_DCtx* context, void* destination, size_t capacity, const void* source,
                        size_t size);
size_t zwrap_decompress_with_dictionary(ZSTD_DCtx* context, void* destination, size_t capacity,
                                        const void* source, size_t size, const ZSTD_DDict* dictionary);

size_t zwrap_stream_workspace_size(size_t largest_window);
ZSTD_DStream* zwrap_init_stream_in_workspace(size_t largest_window, void* workspace, size_t size);
size_t zwrap_reset_stream(ZSTD_DStream* stream);
size_t zwrap_decompress_stream_step(ZSTD_DStream* stream, ZSTD_outBuffer* output, ZSTD_inBuffer* input);

size_t zwrap_frame_compressed_size(const void* source, size_t size);
size_t zwrap_read_frame_header(ZSTD_frameHeader* header, const void* source, size_t size);

}  // namespace quarn
