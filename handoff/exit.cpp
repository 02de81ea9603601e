#include "handoff/exit.h"

#include "handoff/pci.h"
#include "stub_options.h"

namespace quarn {

EFI_STATUS leave_boot_services(EFI_HANDLE image_handle, void* context, exit_map_callback* callback) {
  if (opt_disable_early_pci_dma) stop_pci_dma();

  pool<boot_memory_map> fetched;
  if (EFI_STATUS status = fetch_memory_map(fetched, true)) return status;
  // Nothing may allocate or print from here on: it would make the map key stale.
  if (EFI_STATUS status = callback(*fetched, context)) {
    withdraw_table(BOOT_MEMORY_MAP_TABLE_GUID);
    return status;
  }

  // Even a refused exit may have shut part of the firmware down, so the map now stays, whatever happens.
  boot_memory_map& map = *fetched.hand_over();
  const EFI_STATUS first_attempt = boot_services().ExitBootServices(image_handle, map.map_key);
  if (first_attempt != EFI_INVALID_PARAMETER) return first_attempt;

  if (EFI_STATUS status = read_memory_map(map)) return status;
  if (EFI_STATUS status = callback(map, context)) return status;
  return boot_services().ExitBootServices(image_handle, map.map_key);
}

}  // namespace quarn
