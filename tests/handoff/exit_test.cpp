/*
 * Covers the last steps before the kernel runs: leaving the boot services while the memory map
 * changes, and giving the runtime regions virtual addresses. Hooks on firmware calls change the
 * map at chosen moments, and the recorded calls show how the image reacted. The boots add
 * smbios_tables because only listed processors get a virtual map; the last test settles which
 * those are by calling decide_runtime_remap directly.
 */
#include "handoff/runtime_remap.h"
#include "stub_options.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

// Has the map grow behind the image's back, ahead of its first `times` attempts to leave.
void disturb_exit(simulator& firmware, int times, size_t regions) {
  // The hook runs after this function has returned, so it copies the two counts. Raising map_key
  // makes the image's key stale and also gives each region an address of its own.
  firmware.calls.before("ExitBootServices", [=, &firmware](int nth) {
    for (size_t i = 0; nth <= times && i < regions; ++i) {
      firmware.memory.map.push_back(runtime_region(++firmware.memory.map_key * GiB, 4 * KiB));
    }
    return EFI_SUCCESS;
  });
}

TEST(Exit, AStaleKeyIsRetriedOnceInTheSameRecord) {
  // The retry fetches the map again, and a second refusal is final. With 33 more regions that
  // fetch has no room; with 20 it is the virtual map that overflows, and ExitBootServices is not
  // tried again.
  const struct {
    const char* name;
    int times;
    size_t regions;
    EFI_STATUS status;
    std::vector<std::string> calls;
  } cases[] = {
      {"once", 1, 1, EFI_SUCCESS, {"GetMemoryMap", "ExitBootServices", "SetVirtualAddressMap"}},
      {"twice", 2, 1, EFI_LOAD_ERROR, {"GetMemoryMap", "ExitBootServices", "OutputString"}},
      {"beyond the map's room", 1, 33, EFI_LOAD_ERROR, {"GetMemoryMap", "OutputString"}},
      {"beyond the virtual map's room", 1, 20, EFI_LOAD_ERROR, {"GetMemoryMap", "OutputString"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    simulator firmware;
    firmware.add(smbios_tables());
    disturb_exit(firmware, c.times, c.regions);
    EXPECT_EQ(boot_and_judge(firmware), c.status);
    std::vector after_first(std::ranges::find(firmware.calls.names(), "ExitBootServices") + 1,
                            firmware.calls.names().end());
    // Only the first calls are compared. If there are fewer, the empty names that pad the list
    // make the comparison fail.
    after_first.resize(c.calls.size());
    EXPECT_EQ(after_first, c.calls);
    EXPECT_NE(firmware.table(MEMORY_MAP_TABLE), nullptr);
  }
}

TEST(Exit, RuntimeRegionsThatDoNotFitStopTheFirstAttempt) {
  simulator firmware;
  firmware.add(smbios_tables());
  firmware.calls.before("AllocatePages", [&](int nth) {
    if (nth == 3) firmware.memory.map.insert(firmware.memory.map.end(), 20, runtime_region(8 * GiB, 4 * KiB));
    return EFI_SUCCESS;
  });
  EXPECT_EQ(boot_and_judge(firmware), EFI_LOAD_ERROR);
  EXPECT_EQ(firmware.calls.count("ExitBootServices"), 0);
}

TEST(VirtualMap, RegionsKeepTheirOffsetAndLargeOnesTheirAlignment) {
  constexpr uint64_t G = 2 * GiB, V = 0x20000000;
  // Addresses keep their offset within 64 KiB: 72 KiB past G becomes V + 8 KiB. The second region,
  // 2 MiB long and on a 2 MiB boundary, is placed on such a boundary again. The fourth is 4 KiB
  // too short for that and ends at V + 6 MiB + 60 KiB, so the fifth, which starts off the
  // boundary, goes to the next 64 KiB.
  const std::pair<region, uint64_t> regions[] = {
      {runtime_region(G + 72 * KiB, 12 * KiB), V + 8 * KiB},
      {runtime_region(G + 256 * MiB, 2 * MiB), V + 2 * MiB},
      {runtime_region(G + 260 * MiB, 64 * KiB), V + 4 * MiB},
      {runtime_region(G + 512 * MiB, 2 * MiB - 4 * KiB), V + 4 * MiB + 64 * KiB},
      {runtime_region(G + 600 * MiB + 64 * KiB, 2 * MiB), V + 6 * MiB + 64 * KiB},
  };
  simulator firmware;
  firmware.add(smbios_tables());
  // Keeps just the first region, so that the five below fill the virtual map from its start, in
  // this order.
  firmware.memory.map.resize(1);
  for (const auto& [region, address] : regions) firmware.memory.map.push_back(region);
  ASSERT_EQ(boot_and_judge(firmware), EFI_SUCCESS);
  ASSERT_TRUE(firmware.virtual_map);
  for (size_t i = 0; i < std::size(regions); ++i) {
    EXPECT_EQ(firmware.virtual_map->substr(i * DESCRIPTOR_SIZE + 16, 8), u64(regions[i].second)) << i;
  }
}

TEST(VirtualMap, IsSetUnlessTheOptionsOrTheFirmwareForbidIt) {
  // 0x80 is the bit for SetVirtualAddressMap among the supported runtime services. If the call
  // itself is refused, the boot still succeeds, and the judge expects all ones as virtual
  // addresses.
  const std::tuple<std::u16string, uint32_t, EFI_STATUS, int> cases[] = {
      {u"", 0x80, EFI_SUCCESS, 1},
      {u"", 0x80, EFI_UNSUPPORTED, 1},
      {u"", ~0x80U, EFI_SUCCESS, 0},
      {u"efi=novamap", 0x80, EFI_SUCCESS, 0},
  };
  for (const auto& [options, supported, answer, calls] : cases) {
    simulator firmware;
    firmware.add(smbios_tables());
    firmware.set_load_options(options);
    firmware.add_table("EB66918A-7EEF-402A-842E-931D21C38AE9"_guid, u32(0) + u32(supported));
    firmware.calls.fail("SetVirtualAddressMap", answer);
    EXPECT_EQ(boot_and_judge(firmware), EFI_SUCCESS);
    EXPECT_EQ(firmware.calls.count("SetVirtualAddressMap"), calls);
  }
}

TEST(VirtualMap, OnlyListedProcessorsGetOne) {
  const std::string STRINGS = "Maker\0eMAG 8180\0"s;
  // Bits 4 to 15 of the ID do not count: 0x0A16FFF1 passes like 0x0A160001. Strings are numbered
  // from 1. The last argument cuts the record short: the ID ends with byte 11, and byte 16 is the
  // version's string number. In two cut cases the bytes behind the record would complete a match,
  // \x0A the ID and \2 the number of the second string, so reading too far shows up.
  const std::tuple<const char*, smbios_tables, bool> cases[] = {
      {"first ID", smbios_tables(0x0A16FFF1), true},
      {"second ID", smbios_tables(0x0A160002), true},
      {"ID below", smbios_tables(0x0A160000), false},
      {"ID above", smbios_tables(0x0A160003), false},
      {"other maker's ID", smbios_tables(0x0A170001), false},
      {"long version", smbios_tables(0, 1, "Ampere(TM) Altra(TM) Processor Q80\0"s), true},
      {"cut version", smbios_tables(0, 1, "Ampere(TM) Altra(TM) Processo\0"s), false},
      {"second string", smbios_tables(0, 2, STRINGS), true},
      {"other string", smbios_tables(0, 1, STRINGS), false},
      {"no string", smbios_tables(0, 0, "eMAG\0"s), false},
      {"closing string", smbios_tables(0, 3, STRINGS), false},
      {"beyond the strings", smbios_tables(0, 255, STRINGS), false},
      {"just holds the ID", smbios_tables(0x0A160001, 0, "\0"s, 12), true},
      {"ends inside the ID", smbios_tables(0x0A160001, 0, "\x0A\0"s, 11), false},
      {"just holds the version", smbios_tables(0, 2, STRINGS, 17), true},
      {"ends before the version", smbios_tables(0, 0, "\2\0eMAG\0"s, 16), false},
      {"only a header", smbios_tables(0, 0, "\0"s, 4), false},
  };
  for (const auto& [name, tables, listed] : cases) {
    simulator firmware;
    firmware.add(tables);
    EXPECT_EQ(decide_runtime_remap(), EFI_SUCCESS);
    EXPECT_EQ(!opt_novamap, listed) << name;
    EXPECT_EQ(firmware.take_printed().empty(), !listed) << name;
  }
}

}  // namespace
}  // namespace quarn::sim
