#include "loaders/initrd.h"

#include "pages.h"
#include "stub_options.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

const std::string OFFERED = noise(100 * KiB);

std::string failure(const char* last_digit) {
  return error("Failed to load initrd: 0x800000000000000"s + last_digit);
}

TEST(Initrd, ComesFromTheProviderElseFromFilesAndIsMeasured) {
  for (const bool offered : {true, false}) {
    simulator firmware;
    console_log_level = CONSOLE_LOG_LEVEL_DEBUG;
    firmware.set_load_options(u"initrd=a");
    add_own_volume(firmware).files[u"a"] = "file";
    if (offered) add_initrd_provider(firmware, OFFERED);
    const auto& measurements = firmware.add<tpm>().measurements;

    initrd_table_record* record = nullptr;
    ASSERT_EQ(load_initial_ramdisk(&firmware.loaded_image, ANY_ADDRESS, RAM_START + MiB, &record),
              EFI_SUCCESS);
    EXPECT_EQ(published_initrd(firmware), offered ? OFFERED : "file");
    EXPECT_EQ(record, firmware.table(INITRD_TABLE));
    EXPECT_LT(record->initrd_base, RAM_START + MiB);
    EXPECT_EQ(measurements.at(0).data, published_initrd(firmware));
    EXPECT_EQ(firmware.take_printed(),
              info("Loaded initrd from "s +
                   (offered ? "QUARN_EFI_INITRD_MEDIA_GUID device path" : "command line option")) +
                  info("Measured initrd data into PCR 9"));
  }
}

TEST(Initrd, HavingNoneIsNoFailure) {
  simulator firmware;
  EXPECT_EQ(load_initial_ramdisk(nullptr, ANY_ADDRESS, ANY_ADDRESS, nullptr), EFI_SUCCESS);
  firmware.set_load_options(u"initrd=a");
  EXPECT_EQ(load_initial_ramdisk(&firmware.loaded_image, ANY_ADDRESS, ANY_ADDRESS, nullptr), EFI_SUCCESS);
  add_initrd_provider(firmware, OFFERED);
  opt_noinitrd = true;
  EXPECT_EQ(load_initial_ramdisk(&firmware.loaded_image, ANY_ADDRESS, ANY_ADDRESS, nullptr), EFI_SUCCESS);
  EXPECT_EQ(published_initrd(firmware), std::nullopt);
  EXPECT_EQ(firmware.take_printed(), error("Failed to handle fs_proto"));
}

TEST(Initrd, AProviderThatMisbehavesCostsOnlyTheInitrd) {
  const struct {
    std::string bytes;
    std::optional<uint64_t> second_size;
    std::string failing_call;
    int nth;
    const char* status;
  } cases[] = {
      {"", {}, "", 0, "1"},
      {OFFERED, {}, "LoadFile", 1, "1"},
      {OFFERED, {}, "LoadFile", 2, "1"},
      {OFFERED, OFFERED.size() + 1, "", 0, "1"},
      {OFFERED, MiB, "", 0, "1"},
      {OFFERED, 1, "InstallConfigurationTable", 1, "7"},
      {OFFERED, {}, "AllocatePages", 1, "7"},
  };
  for (const auto& c : cases) {
    simulator firmware;
    firmware.set_load_options(u"initrd=not-tried");
    add_initrd_provider(firmware, c.bytes).size_after_loading = c.second_size;
    firmware.calls.fail(c.failing_call, EFI_DEVICE_ERROR, c.nth);
    EXPECT_NE(load_initial_ramdisk(&firmware.loaded_image, ANY_ADDRESS, ANY_ADDRESS, nullptr), EFI_SUCCESS);
    EXPECT_EQ(firmware.take_printed(), failure(c.status));
    EXPECT_THAT(firmware.held(), IsEmpty());
    EXPECT_THAT(firmware.tables, IsEmpty());
  }
}

TEST(Initrd, AProviderWithoutPagesIsAFailureUnlessFilesStandIn) {
  for (const bool named : {true, false}) {
    simulator firmware;
    firmware.set_load_options(named ? u"initrd=a" : u"");
    add_own_volume(firmware).files[u"a"] = "file";
    add_initrd_provider(firmware, OFFERED);
    firmware.calls.fail("AllocatePages", EFI_NOT_FOUND, 1);
    EXPECT_EQ(load_initial_ramdisk(&firmware.loaded_image, ANY_ADDRESS, ANY_ADDRESS, nullptr),
              named ? EFI_SUCCESS : EFI_NOT_FOUND);
    EXPECT_EQ(published_initrd(firmware).value_or("none"), named ? "file" : "none");
    EXPECT_EQ(firmware.take_printed(), named ? "" : failure("e"));
  }
}

TEST(Initrd, LiesWithinReachOfTheKernel) {
  simulator firmware;
  add_initrd_provider(firmware, OFFERED);
  // The firmware prefers the memory that comes last in its map, and cannot back this.
  constexpr uint64_t LIMIT = RAM_START + (1UL << 47);
  firmware.calls.before("LoadFile", [&](int nth) {
    if (nth == 1) firmware.memory.map.push_back({LIMIT - MiB, GiB});
    if (nth == 1) return EFI_SUCCESS;
    EXPECT_EQ(firmware.memory.taken_pages().back().end(), LIMIT);
    firmware.calls.fail("AllocatePages", EFI_OUT_OF_RESOURCES);
    return EFI_DEVICE_ERROR;
  });
  EXPECT_EQ(boot_and_judge(firmware), EFI_LOAD_ERROR);
  EXPECT_EQ(firmware.calls.count("LoadFile"), 2);
}

}  // namespace
}  // namespace quarn::sim
