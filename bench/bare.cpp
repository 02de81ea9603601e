// The floor that the image is measured against: take pages, make the same zstd call, leave boot services and
// branch. It is linked with the image's own C library, so that zstd copies bytes at the same price in both.
#include <zstd.h>

#include "address.h"
#include "core/entry.h"
#include "firmware.h"
#include "linked_image.h"
#include "processor.h"

namespace quarn {
namespace {

void* take_pages(EFI_MEMORY_TYPE type, uint64_t size) {
  uint64_t address = UINT64_MAX;
  const uint64_t pages = round_up(size, EFI_PAGE_SIZE) / EFI_PAGE_SIZE;
  if (boot_services().AllocatePages(AllocateMaxAddress, type, pages, &address) != EFI_SUCCESS)
    __builtin_trap();
  return at_address(address);
}

}  // namespace

EFI_STATUS compressed_image_entry(EFI_HANDLE image_handle, EFI_SYSTEM_TABLE* system_table) {
  system_table_ptr = system_table;
  linked_image::relocate();

  const auto payload = linked_image::payload_and_trailer();
  const auto size = read_unaligned<uint32_t>(payload.last(4).data());
  void* kernel = take_pages(EfiLoaderCode, size);
  uint64_t room = ZSTD_estimateDCtxSize();
  void* workspace = take_pages(EfiLoaderData, room);
  ZSTD_DCtx* context = ZSTD_initStaticDCtx(workspace, room);
  if (ZSTD_decompressDCtx(context, kernel, size, payload.data(), payload.size() - 4) != size)
    return EFI_LOAD_ERROR;

  uint64_t key, descriptor_size;
  uint32_t version;
  auto* map = static_cast<EFI_MEMORY_DESCRIPTOR*>(workspace);
  if (EFI_STATUS status = boot_services().GetMemoryMap(&room, map, &key, &descriptor_size, &version))
    return status;
  if (EFI_STATUS status = boot_services().ExitBootServices(image_handle, key)) return status;
  processor::call_without_return(0, 0, 0, 0, address_of(kernel));
}

}  // namespace quarn
