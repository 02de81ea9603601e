#pragma once

#include <cstdint>

namespace quarn {

enum secure_boot_state : uint32_t {
  SECURE_BOOT_UNKNOWN = 1,
  SECURE_BOOT_DISABLED = 2,
  SECURE_BOOT_ENABLED = 3,
};

secure_boot_state query_secure_boot_state();

}  // namespace quarn
