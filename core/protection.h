#pragma once

#include <cstdint>

namespace quarn {

// Makes the freshly written kernel visible to instruction fetch, then asks the firmware to make its code
// read-only and the rest not executable. Nothing here fails the boot: a refusal is a warning.
void prepare_image_for_execution(uint64_t base, uint64_t image_size);

// Undoes what the last preparation did to the pages' attributes. If the firmware refuses, the result is false
// and the pages must not be freed: FreePages may write to them, or pass them on as they are.
[[nodiscard]] bool restore_image_attributes();

}  // namespace quarn
