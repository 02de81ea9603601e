#include "firmware.h"

#include <array>

#include "owner.h"
#include "string_routines.h"
#include "uefi/rng.h"

namespace quarn {
namespace {

void close_event(EFI_EVENT event) {
  if (event) (void)boot_services().CloseEvent(event);
}

}  // namespace

// These are called from many places, and a call is shorter than the way through the system table.
[[gnu::noinline]] EFI_STATUS locate_protocol(const EFI_GUID& guid, void** protocol) {
  return boot_services().LocateProtocol(&guid, nullptr, protocol);
}

[[gnu::noinline]] EFI_STATUS handle_protocol(EFI_HANDLE handle, const EFI_GUID& guid, void** protocol) {
  return boot_services().HandleProtocol(handle, &guid, protocol);
}

[[gnu::noinline]] EFI_STATUS install_table(const EFI_GUID& guid, void* table) {
  return boot_services().InstallConfigurationTable(&guid, table);
}

[[gnu::noinline]] EFI_STATUS allocate_pool(EFI_MEMORY_TYPE type, uint64_t size, void*& block) {
  return boot_services().AllocatePool(type, size, &block);
}

[[gnu::noinline]] void free_pool(void* block) {
  if (block) (void)boot_services().FreePool(block);
}

void* find_configuration_table(const EFI_GUID& guid) {
  const auto count = static_cast<int32_t>(system_table_ptr->NumberOfTableEntries);
  for (int32_t i = 0; i < count; ++i) {
    const EFI_CONFIGURATION_TABLE& entry = system_table_ptr->ConfigurationTable[i];
    if (memcmp(&entry.VendorGuid, &guid, sizeof guid) == 0) return entry.VendorTable;
  }
  return nullptr;
}

EFI_STATUS efi_get_random_bytes(uint64_t count, void* buffer) {
  EFI_RNG_PROTOCOL* rng;
  if (EFI_STATUS status = locate_protocol(rng)) return status;
  return rng->GetRNG(rng, nullptr, count, buffer);
}

EFI_STATUS wait_for_keypress(uint64_t timeout_microseconds, EFI_INPUT_KEY& key) {
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* input = system_table_ptr->ConIn;
  if (!input) return EFI_UNSUPPORTED;

  EFI_BOOT_SERVICES& boot = boot_services();
  EFI_EVENT timer;
  if (EFI_STATUS status = boot.CreateEvent(EVT_TIMER, 0, nullptr, nullptr, &timer)) return status;
  const owner<firmware_event, close_event> timer_owner(timer);
  if (EFI_STATUS status = boot.SetTimer(timer, TimerRelative, timeout_microseconds * 10)) return status;

  const std::array events{input->WaitForKey, timer};
  uint64_t signalled;
  if (EFI_STATUS status = boot.WaitForEvent(events.size(), events.data(), &signalled)) return status;
  return signalled == 0 ? input->ReadKeyStroke(input, &key) : EFI_TIMEOUT;
}

}  // namespace quarn
