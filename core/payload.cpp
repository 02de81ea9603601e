#include "core/payload.h"

#include <zstd.h>
#include <zstd_errors.h>

#include "core/protection.h"
#include "linked_image.h"
#include "log.h"
#include "pages.h"

namespace quarn {
namespace {

using size_trailer = uint32_t;

uint64_t decomp_workspace_size;
void* decomp_workspace;

std::span<const uint8_t> compressed_frame() {
  const auto bytes = linked_image::payload_and_trailer();
  return bytes.first(bytes.size() - sizeof(size_trailer));
}

EFI_STATUS report_failure(ZSTD_ErrorCode code) {
  log_message(LOG_LEVEL_ERROR "ERROR: ZSTD-decompression failed with status %d\n", code);
  return EFI_LOAD_ERROR;
}

}  // namespace

EFI_STATUS prepare_payload_decompression(uint64_t& uncompressed_size) {
  const size_t DECOMPRESSION_WORKSPACE_SIZE = ZSTD_estimateDCtxSize();
  decomp_workspace_size = DECOMPRESSION_WORKSPACE_SIZE;
  uint64_t address;
  if (EFI_STATUS status = alloc_pages_below(decomp_workspace_size, address, ANY_ADDRESS)) return status;
  decomp_workspace = at_address(address);

  const auto trailer = linked_image::payload_and_trailer().last(sizeof(size_trailer));
  uncompressed_size = read_unaligned<size_trailer>(trailer.data());
  return EFI_SUCCESS;
}

EFI_STATUS decompress_payload(void* destination, uint64_t capacity) {
  ZSTD_DCtx* context =
      decomp_workspace ? ZSTD_initStaticDCtx(decomp_workspace, decomp_workspace_size) : nullptr;
  if (!context) {
    release_decompression_workspace();
    return report_failure(ZSTD_error_memory_allocation);
  }

  const auto frame = compressed_frame();
  const size_t result = ZSTD_decompressDCtx(context, destination, capacity, frame.data(), frame.size());
  release_decompression_workspace();
  if (ZSTD_isError(result)) return report_failure(ZSTD_getErrorCode(result));

  prepare_image_for_execution(address_of(destination), capacity);
  return EFI_SUCCESS;
}

void release_decompression_workspace() {
  if (decomp_workspace) release_pages(decomp_workspace_size, address_of(decomp_workspace));
  decomp_workspace = nullptr;
}

}  // namespace quarn
