#pragma once

#include <cstdint>

namespace quarn {

// Makes the freshly written kernel visible to instruction fetch, then asks the firmware to make its code
// read-only and the rest not executable. Nothing here fails the boot: a refusal is a warning.
void prepare_image_for_execution(uint64_t base, uint64_t image_size);

}  // namespace quarn
