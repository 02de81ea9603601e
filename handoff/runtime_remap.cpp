#include "handoff/runtime_remap.h"

#include "firmware.h"
#include "handoff/smbios.h"
#include "log.h"
#include "string_routines.h"
#include "stub_options.h"

namespace quarn {
namespace {

constexpr uint32_t PROCESSOR_ID_MASK = 0xFFFF000F;
constexpr uint32_t FIRST_LISTED_PROCESSOR_ID = 0x0A160001;
constexpr uint32_t LISTED_PROCESSOR_IDS = 2;

bool is_listed_by_id(const SMBIOS_PROCESSOR_INFORMATION& processor) {
  if (processor.Header.Length < offsetof(SMBIOS_PROCESSOR_INFORMATION, ProcessorId[1])) return false;
  return (processor.ProcessorId[0] & PROCESSOR_ID_MASK) - FIRST_LISTED_PROCESSOR_ID < LISTED_PROCESSOR_IDS;
}

bool is_listed_by_version(const SMBIOS_PROCESSOR_INFORMATION& processor) {
  if (processor.Header.Length <= offsetof(SMBIOS_PROCESSOR_INFORMATION, ProcessorVersion)) return false;
  const char* version = smbios_string_by_index(&processor.Header, &processor.ProcessorVersion);
  return version &&
         (after_prefix(version, "Ampere(TM) Altra(TM) Processor") || after_prefix(version, "eMAG"));
}

}  // namespace

EFI_STATUS decide_runtime_remap() {
  const auto* processor = reinterpret_cast<const SMBIOS_PROCESSOR_INFORMATION*>(
      find_smbios_structure(SMBIOS_TYPE_PROCESSOR_INFORMATION));
  if (processor && (is_listed_by_id(*processor) || is_listed_by_version(*processor))) {
    log_message(LOG_LEVEL_WARNING "WARNING: Working around broken SetVirtualAddressMap()\n");
  } else {
    opt_novamap = true;
  }
  return EFI_SUCCESS;
}

void honour_runtime_properties() {
  const auto* table =
      static_cast<EFI_RT_PROPERTIES_TABLE*>(find_configuration_table(EFI_RT_PROPERTIES_TABLE_GUID));
  if (table && !(table->RuntimeServicesSupported & EFI_RT_SUPPORTED_SET_VIRTUAL_ADDRESS_MAP))
    opt_novamap = true;
}

}  // namespace quarn
