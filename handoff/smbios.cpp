#include "handoff/smbios.h"

#include "firmware.h"
#include "string_routines.h"

namespace quarn {

const EFI_SMBIOS_TABLE_HEADER* find_smbios_structure(uint8_t type) {
  EFI_SMBIOS_PROTOCOL* smbios;
  if (locate_protocol(smbios) != EFI_SUCCESS) return nullptr;
  uint16_t handle = SMBIOS_HANDLE_PI_RESERVED;
  const EFI_SMBIOS_TABLE_HEADER* structure;
  return smbios->GetNext(smbios, &handle, &type, &structure, nullptr) == EFI_SUCCESS ? structure : nullptr;
}

const char* smbios_string_by_index(const EFI_SMBIOS_TABLE_HEADER* structure, const uint8_t* number) {
  if (!structure || *number == 0) return nullptr;
  const char* text = reinterpret_cast<const char*>(structure) + structure->Length;
  for (int i = 1; i < *number; ++i) {
    if (*text == '\0') return nullptr;
    text += strlen(text) + 1;
  }
  return text;
}

}  // namespace quarn
