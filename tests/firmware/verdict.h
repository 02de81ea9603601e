#pragma once

#include "tests/firmware/simulator.h"

namespace quarn::sim {

inline constexpr EFI_GUID MEMORY_MAP_TABLE = "68BB7D31-507D-4AD9-A0D5-AC1398DF6D4F"_guid;
inline constexpr EFI_GUID MEMRESERVE_TABLE = "888EB0C6-8EDE-4FF5-A8F0-9AEE5CB977C2"_guid;
inline constexpr EFI_GUID INITRD_TABLE = "5568E427-68FC-4F3D-AC74-CA555231CC68"_guid;
inline constexpr EFI_GUID SEED_TABLE = "1CE1E5BC-7CEB-42F2-81E5-8AADF180F57B"_guid;
inline constexpr EFI_GUID EVENT_LOG_TABLE = "B7799CB0-ECA2-4943-9667-1FAE07B747FA"_guid;
inline constexpr EFI_GUID DISPLAY_TABLE = "E03FC20A-85DC-406E-B90E-4AB502371D95"_guid;
inline constexpr EFI_GUID TREE_TABLE = "B1B621D5-F19C-41A5-830B-D9152C69AAE0"_guid;

// The bytes that the initrd table points at, if there is one.
std::optional<std::string> published_initrd(const simulator& firmware);

// Boots, and requires what must be true of any boot. Either the kernel is entered intact, with a tree, a
// memory map and a virtual map that agree with the firmware; or the image returns an error and holds nothing
// but the tables that stay and the initrd.
EFI_STATUS boot_and_judge(simulator& firmware);

}  // namespace quarn::sim
