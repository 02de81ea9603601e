#pragma once

#include "uefi/base.h"

namespace quarn {

inline constexpr EFI_GUID MEMRESERVE_TABLE_GUID = "888EB0C6-8EDE-4FF5-A8F0-9AEE5CB977C2"_guid;

// Installs an empty table in which the kernel can record memory reservations. A failure is only reported.
void publish_memreserve_table();

}  // namespace quarn
