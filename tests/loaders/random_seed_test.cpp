#include "loaders/random_seed.h"

#include "firmware.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

const std::string VARIABLE = simulator::variable_key(SEED_TABLE, u"RandomSeed");
const std::string RAW = *random_source().raw, STORED = noise(16, 's'), EARLIER = noise(512, 'e');
const std::string NOTHING_NEW = warning("Failed to obtain seed from EFI_RNG_PROTOCOL or EFI variable");
const std::string RETAINING = "EFI stub: WARNING: Retaining bootloader-supplied seed only";

std::string seed_table(const std::string& seed) { return u32(seed.size()) + seed; }

void add_all_sources(simulator& firmware) {
  firmware.add<random_source>();
  firmware.variables[VARIABLE] = {STORED};
  firmware.add_table(SEED_TABLE, seed_table(EARLIER));
}

TEST(Seed, JoinsItsThreeSourcesAndLeavesNoCopy) {
  simulator firmware;
  add_all_sources(firmware);
  EXPECT_EQ(publish_random_seed_table(), EFI_SUCCESS);
  EXPECT_EQ(firmware.table_bytes(SEED_TABLE), seed_table(RAW + STORED + EARLIER));
  EXPECT_EQ(firmware.memory.pools.at(firmware.table(SEED_TABLE)).type, EfiACPIReclaimMemory);
  EXPECT_THAT(firmware.variables, IsEmpty());
  EXPECT_THAT(firmware.memory.freed_pools, ElementsAre(u32(512) + zeros(512)));
}

TEST(Seed, ASourceThatFailsTakesNoRoom) {
  const std::tuple<const char*, int, EFI_STATUS, std::string> cases[] = {
      {"LocateProtocol", 1, EFI_NOT_FOUND, STORED},
      {"GetRNG", 1, EFI_UNSUPPORTED, random_source().cooked + STORED},
      {"GetRNG", 1, EFI_DEVICE_ERROR, STORED},
      {"GetVariable", 2, EFI_DEVICE_ERROR, RAW},
      {"SetVariable", 1, EFI_DEVICE_ERROR, RAW},
  };
  for (const auto& [call, nth, status, fresh] : cases) {
    simulator firmware;
    add_all_sources(firmware);
    firmware.calls.fail(call, status, nth);
    EXPECT_EQ(publish_random_seed_table(), EFI_SUCCESS);
    EXPECT_THAT(firmware.table_bytes(SEED_TABLE), testing::StartsWith(seed_table(fresh + EARLIER))) << call;
    EXPECT_EQ(firmware.take_printed(), "");
  }
}

TEST(Seed, AVariableThatGrowsOrStaysIsWipedWithinItsRoom) {
  for (const bool grows : {true, false}) {
    simulator firmware;
    firmware.add<random_source>();
    firmware.variables[VARIABLE] = {STORED};
    firmware.calls.fail("SetVariable", EFI_DEVICE_ERROR);
    firmware.calls.before("GetVariable", [&](int nth) {
      if (grows && nth == 2) firmware.variables[VARIABLE] = {noise(KiB)};
      return EFI_SUCCESS;
    });
    EXPECT_EQ(publish_random_seed_table(), EFI_SUCCESS);
    EXPECT_EQ(firmware.table_bytes(SEED_TABLE), seed_table(RAW) + zeros(STORED.size()));
  }
}

TEST(Seed, WhatIsTooLongIsLeftAlone) {
  simulator firmware;
  firmware.add<random_source>();
  firmware.add_table(SEED_TABLE, seed_table(EARLIER + "x"));
  const void* earlier = firmware.table(SEED_TABLE);
  runtime_services().GetVariable = [](const char16_t*, const EFI_GUID*, uint32_t*, uint64_t* size,
                                      void* data) {
    EXPECT_EQ(data, nullptr);
    *size = UINT32_MAX - 35;
    return EFI_BUFFER_TOO_SMALL;
  };
  EXPECT_EQ(publish_random_seed_table(), EFI_SUCCESS);
  EXPECT_EQ(firmware.table_bytes(SEED_TABLE), seed_table(RAW));
  EXPECT_EQ(bytes_at(earlier, 517), seed_table(EARLIER + "x"));
  EXPECT_EQ(firmware.calls.count("SetVariable"), 0);
}

TEST(Seed, WithoutANewTableTheEarlierOneStays) {
  const struct {
    std::vector<const char*> failing_calls;
    std::string messages;
    size_t wiped_blocks;
  } cases[] = {
      {{"LocateProtocol", "GetVariable"}, "", 0},
      {{"AllocatePool"}, warning("Failed to allocate memory for RNG seed.") + RETAINING, 0},
      {{"GetRNG", "SetVariable"}, NOTHING_NEW + RETAINING, 1},
      {{"InstallConfigurationTable"}, NOTHING_NEW + RETAINING, 1},
  };
  for (const auto& c : cases) {
    simulator firmware;
    add_all_sources(firmware);
    for (const char* call : c.failing_calls) firmware.calls.fail(call, EFI_DEVICE_ERROR);
    EXPECT_EQ(publish_random_seed_table(), EFI_DEVICE_ERROR);
    EXPECT_EQ(firmware.table_bytes(SEED_TABLE), seed_table(EARLIER));
    EXPECT_EQ(firmware.take_printed(), c.messages);
    EXPECT_EQ(firmware.memory.freed_pools, std::vector(c.wiped_blocks, zeros(4 + 32 + 16 + 512)));
  }
}

}  // namespace
}  // namespace quarn::sim
