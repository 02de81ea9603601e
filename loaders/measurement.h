#pragma once

#include "uefi/base.h"

namespace quarn {

enum measured_event_kind : int32_t { MEASURED_EVENT_INITRD = 0, MEASURED_EVENT_LOAD_OPTIONS = 1 };

// Has the TPM, or else the confidential-computing platform, extend PCR 9 with the data and log a tagged
// event. With neither it is EFI_UNSUPPORTED, in silence; any other failure prints a warning.
EFI_STATUS measure_data_into_pcr(const void* data, uint64_t size, measured_event_kind kind);

}  // namespace quarn
