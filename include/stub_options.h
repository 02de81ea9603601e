// The settings that the command line chooses. options/parser.cpp writes them, once, at the start of the boot.
#pragma once

#include <cstdint>

namespace quarn {

inline constexpr int32_t CONSOLE_LOG_LEVEL_QUIET = 3;
inline constexpr int32_t CONSOLE_LOG_LEVEL_DEFAULT = 5;
inline constexpr int32_t CONSOLE_LOG_LEVEL_DEBUG = 10;

inline namespace stub_options {

inline int32_t console_log_level = CONSOLE_LOG_LEVEL_DEFAULT;
inline bool opt_nokaslr = false;  // The entry also sets this when the random source fails.
inline bool opt_noinitrd = false;
inline bool opt_nosoftreserve = false;
inline bool opt_novamap = false;  // The hand-off also sets this on all but a few machines.
inline bool opt_disable_early_pci_dma = false;

}  // namespace stub_options

inline bool soft_reserved_memory_honoured() { return !opt_nosoftreserve; }

}  // namespace quarn
