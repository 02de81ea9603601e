#include "handoff/secure_boot.h"

#include "firmware.h"
#include "log.h"

namespace quarn {
namespace {

constexpr EFI_GUID MOK_VARIABLE_GUID = "605DAB50-E046-4300-ABB6-3DD810DD8B23"_guid;

EFI_STATUS read_byte(const char16_t* name, const EFI_GUID& vendor, uint32_t* attributes, uint8_t& value) {
  value = 0;
  uint64_t size = sizeof value;
  return runtime_services().GetVariable(name, &vendor, attributes, &size, &value);
}

// Only a volatile variable is believed: a non-volatile one could have been planted by an earlier system.
bool machine_owner_turned_it_off() {
  uint32_t attributes = 0;
  uint8_t state;
  return read_byte(u"MokSBStateRT", MOK_VARIABLE_GUID, &attributes, state) == EFI_SUCCESS &&
         !(attributes & EFI_VARIABLE_NON_VOLATILE) && state == 1;
}

}  // namespace

secure_boot_state query_secure_boot_state() {
  uint8_t secure_boot;
  if (EFI_STATUS status = read_byte(u"SecureBoot", EFI_GLOBAL_VARIABLE, nullptr, secure_boot)) {
    if (status == EFI_NOT_FOUND) return SECURE_BOOT_DISABLED;
    log_message(LOG_LEVEL_ERROR "ERROR: Could not determine UEFI Secure Boot status.\n");
    return SECURE_BOOT_UNKNOWN;
  }
  uint8_t setup_mode;
  (void)read_byte(u"SetupMode", EFI_GLOBAL_VARIABLE, nullptr, setup_mode);
  if (secure_boot == 0 || setup_mode == 1 || machine_owner_turned_it_off()) return SECURE_BOOT_DISABLED;

  log_message(LOG_LEVEL_INFO "UEFI Secure Boot is enabled.\n");
  return SECURE_BOOT_ENABLED;
}

}  // namespace quarn
