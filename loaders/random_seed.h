#pragma once

#include "address.h"
#include "uefi/base.h"

namespace quarn {

// Also the vendor of the "RandomSeed" variable.
inline constexpr EFI_GUID RANDOM_SEED_TABLE_GUID = "1CE1E5BC-7CEB-42F2-81E5-8AADF180F57B"_guid;

struct seed_table_record {
  uint32_t seed_size;
  uint8_t* seed_bytes() { return behind<uint8_t>(this); }
};

// Installs a table of entropy for the kernel: bytes from the firmware's random source, then the "RandomSeed"
// variable, which is deleted, then the seed that an earlier boot stage installed. With nothing new to add,
// the earlier table stays as it is. No seed is left in memory that goes back to the firmware.
EFI_STATUS publish_random_seed_table();

}  // namespace quarn
