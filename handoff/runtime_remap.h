// Whether the runtime services are moved to virtual addresses. Both routines can only forbid it, by setting
// opt_novamap.
#pragma once

#include "uefi/base.h"

namespace quarn {

// Forbids it unless the processor is one of the few whose firmware needs the call. Always succeeds.
EFI_STATUS decide_runtime_remap();

// Forbids it when the firmware declares that it does not support SetVirtualAddressMap.
void honour_runtime_properties();

}  // namespace quarn
