// Linked in front of an image's entry, to note the time and to meter the memory that the image takes.
#include <algorithm>
#include <utility>

#include "address.h"
#include "bench/record.h"
#include "linked_image.h"
#include "uefi/system_table.h"

namespace quarn::bench {
namespace {

record taken;
decltype(EFI_BOOT_SERVICES::AllocatePages) allocate_pages;
decltype(EFI_BOOT_SERVICES::FreePages) free_pages;
decltype(EFI_BOOT_SERVICES::AllocatePool) allocate_pool;

// The firmware's drivers call through the same table. The image's code lies just in front of its payload.
bool is_in_image(const void* caller) {
  constexpr uint64_t MORE_THAN_THE_CODE = 0x20000;
  return address_of(linked_image::payload_and_trailer().data()) - address_of(caller) < MORE_THAN_THE_CODE;
}

EFI_STATUS meter_allocate_pages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, uint64_t pages,
                                uint64_t* address) {
  const EFI_STATUS status = allocate_pages(how, type, pages, address);
  if (status == EFI_SUCCESS && is_in_image(__builtin_return_address(0))) taken.pages += pages * EFI_PAGE_SIZE;
  taken.most_pages = std::max(taken.most_pages, taken.pages);
  return status;
}

EFI_STATUS meter_free_pages(uint64_t address, uint64_t pages) {
  if (is_in_image(__builtin_return_address(0))) taken.pages -= pages * EFI_PAGE_SIZE;
  return free_pages(address, pages);
}

EFI_STATUS meter_allocate_pool(EFI_MEMORY_TYPE type, uint64_t size, void** block) {
  if (is_in_image(__builtin_return_address(0))) taken.pools += size;
  return allocate_pool(type, size, block);
}

}  // namespace

extern "C" EFI_STATUS __real_compressed_image_entry(EFI_HANDLE image_handle, EFI_SYSTEM_TABLE* system_table);

extern "C" EFI_STATUS __wrap_compressed_image_entry(EFI_HANDLE image_handle, EFI_SYSTEM_TABLE* system_table) {
  EFI_BOOT_SERVICES& services = *system_table->BootServices;
  allocate_pages = std::exchange(services.AllocatePages, meter_allocate_pages);
  free_pages = std::exchange(services.FreePages, meter_free_pages);
  allocate_pool = std::exchange(services.AllocatePool, meter_allocate_pool);
  asm volatile("msr tpidrro_el0, %0" : : "r"(&taken));
  taken.ticks_at_entry = read_ticks();
  return __real_compressed_image_entry(image_handle, system_table);
}

}  // namespace quarn::bench
