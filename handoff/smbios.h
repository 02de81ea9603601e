// Reading the firmware's SMBIOS structures, in place.
#pragma once

#include "uefi/smbios.h"

namespace quarn {

// The first structure of the type, or null.
const EFI_SMBIOS_TABLE_HEADER* find_smbios_structure(uint8_t type);

// The string whose number stands in the structure's field at `number`. Null for a null structure, for the
// number 0 and for one beyond the set; the empty string that closes the set counts as its last.
const char* smbios_string_by_index(const EFI_SMBIOS_TABLE_HEADER* structure, const uint8_t* number);

}  // namespace quarn
