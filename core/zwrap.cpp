#include "core/zwrap.h"

#include <zstd_errors.h>

#include "carried.h"

namespace quarn {

CARRIED int zwrap_is_error(size_t result) { return static_cast<int>(ZSTD_isError(result)); }

CARRIED int zwrap_error_code(size_t result) { return ZSTD_getErrorCode(result); }

CARRIED const char* zwrap_error_name(size_t result) { return ZSTD_getErrorName(result); }

CARRIED size_t zwrap_context_workspace_size() { return ZSTD_estimateDCtxSize(); }

CARRIED ZSTD_DCtx* zwrap_init_context_in_workspace(void* workspace, size_t size) {
  return workspace ? ZSTD_initStaticDCtx(workspace, size) : nullptr;
}

CARRIED ZSTD_DCtx* zwrap_create_context(ZSTD_customMem allocator) {
  return ZSTD_createDCtx_advanced(allocator);
}

CARRIED size_t zwrap_free_context(ZSTD_DCtx* context) { return ZSTD_freeDCtx(context); }

CARRIED ZSTD_DDict* zwrap_create_dictionary_by_reference(const void* bytes, size_t size,
                                                         ZSTD_customMem allocator) {
  return ZSTD_createDDict_advanced(bytes, size, ZSTD_dlm_byRef, ZSTD_dct_auto, allocator);
}

CARRIED size_t zwrap_free_dictionary(ZSTD_DDict* dictionary) { return ZSTD_freeDDict(dictionary); }

CARRIED size_t zwrap_decompress(ZSTD_DCtx* context, void* destination, size_t capacity, const void* source,
                                size_t size) {
  return ZSTD_decompressDCtx(context, destination, capacity, source, size);
}

CARRIED size_t zwrap_decompress_with_dictionary(ZSTD_DCtx* context, void* destination, size_t capacity,
                                                const void* source, size_t size,
                                                const ZSTD_DDict* dictionary) {
  return ZSTD_decompress_usingDDict(context, destination, capacity, source, size, dictionary);
}

CARRIED size_t zwrap_stream_workspace_size(size_t largest_window) {
  return ZSTD_estimateDStreamSize(largest_window);
}

CARRIED ZSTD_DStream* zwrap_init_stream_in_workspace(size_t /*largest_window*/, void* workspace,
                                                     size_t size) {
  return zwrap_init_context_in_workspace(workspace, size);
}

CARRIED size_t zwrap_reset_stream(ZSTD_DStream* stream) {
  return ZSTD_DCtx_reset(stream, ZSTD_reset_session_only);
}

CARRIED size_t zwrap_decompress_stream_step(ZSTD_DStream* stream, ZSTD_outBuffer* output,
                                            ZSTD_inBuffer* input) {
  return ZSTD_decompressStream(stream, output, input);
}

CARRIED size_t zwrap_frame_compressed_size(const void* source, size_t size) {
  return ZSTD_findFrameCompressedSize(source, size);
}

CARRIED size_t zwrap_read_frame_header(ZSTD_frameHeader* header, const void* source, size_t size) {
  return ZSTD_getFrameHeader_advanced(header, source, size, ZSTD_f_zstd1);
}

}  // namespace quarn
