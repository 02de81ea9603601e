// What every test against the simulated firmware needs.
#pragma once

#include <gmock/gmock.h>

#include "tests/firmware/devices.h"
#include "tests/firmware/storage.h"
#include "tests/firmware/verdict.h"

namespace quarn {

inline void PrintTo(EFI_STATUS status, std::ostream* out) {
  *out << "status 0x" << std::hex << uint64_t{status};
}

namespace sim {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

inline std::string error(const std::string& text) { return "EFI stub: ERROR: " + text + "\n"; }
inline std::string warning(const std::string& text) { return "EFI stub: WARNING: " + text + "\n"; }
inline std::string info(const std::string& text) { return "EFI stub: " + text + "\n"; }

}  // namespace sim
}  // namespace quarn
