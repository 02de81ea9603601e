#include "loaders/measurement.h"

#include "loaders/event_log.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

constexpr EFI_GUID TPM_FINAL_EVENTS = "1E2ED096-30E2-4254-BD89-863BBEF82325"_guid;
constexpr EFI_GUID CC_FINAL_EVENTS = "DD4A4648-2DE7-4665-964D-21D9EF5FB446"_guid;

std::string tagged_event(uint32_t index, uint32_t tag, const std::string& description) {
  return u32(26 + description.size()) + u32(14) + u16(1) + u32(index) + u32(6) + u32(tag) +
         u32(description.size()) + description;
}

TEST(Measurement, GoesToTheTpmElseToTheConfidentialPlatform) {
  simulator firmware;
  EXPECT_EQ(measure_data_into_pcr("data", 4, MEASURED_EVENT_INITRD), EFI_UNSUPPORTED);
  const auto& platform = firmware.add<confidential_platform>();
  EXPECT_EQ(measure_data_into_pcr("data", 4, MEASURED_EVENT_INITRD), EFI_SUCCESS);
  firmware.calls.fail("MapPcrToMrIndex", EFI_DEVICE_ERROR);
  EXPECT_EQ(measure_data_into_pcr("line", 4, MEASURED_EVENT_LOAD_OPTIONS), EFI_DEVICE_ERROR);
  const auto& chip = firmware.add<tpm>();
  EXPECT_EQ(measure_data_into_pcr("line", 4, MEASURED_EVENT_LOAD_OPTIONS), EFI_SUCCESS);

  using testing::FieldsAre;
  EXPECT_THAT(platform.measurements,
              ElementsAre(FieldsAre("data", tagged_event(109, 0x8F3B22EC, "Quarn initrd\0"s))));
  EXPECT_THAT(chip.measurements,
              ElementsAre(FieldsAre("line", tagged_event(9, 0x8F3B22ED, "LOADED_IMAGE::LoadOptions\0"s))));
  EXPECT_EQ(firmware.take_printed(), warning("Failed to measure data for event 1: 0x8000000000000007"));
  EXPECT_THAT(firmware.held(), IsEmpty());
}

std::string log_table(uint8_t format, const std::string& log, uint32_t final_events_size = 0) {
  return u32(log.size()) + u32(final_events_size) + u8(format) + log + zeros(3);
}

std::string published(const simulator& firmware) {
  publish_tpm_event_log();
  EXPECT_THAT(firmware.held(), IsEmpty());
  return firmware.table_bytes(EVENT_LOG_TABLE);
}

const std::string HEADER = agile_log_header(), FIRST = agile_event("first"), LAST = agile_event("the last");
const std::string OLD_EVENT = u32(1) + u32(2) + noise(20) + u32(3) + "old";

TEST(EventLog, PrefersTheTpmAndItsAgileFormat) {
  simulator firmware;
  EXPECT_EQ(published(firmware), "none");
  firmware.add_table(TPM_FINAL_EVENTS, u64(1) + u64(2) + FIRST + LAST);
  firmware.add_table(CC_FINAL_EVENTS, u64(1) + u64(1) + LAST + LAST);
  const auto next = [&] {
    if (void* earlier = firmware.table(EVENT_LOG_TABLE)) {
      EXPECT_EQ(firmware.memory.pools.at(earlier).type, EfiACPIReclaimMemory);
      firmware.set_table(EVENT_LOG_TABLE, nullptr);
      firmware.memory.free_pool(earlier);
    }
    return published(firmware);
  };

  firmware.add<confidential_platform>().set_log(2, {HEADER, FIRST});
  EXPECT_EQ(next(), log_table(2, HEADER + FIRST, LAST.size()));
  auto& chip = firmware.add<tpm>();
  EXPECT_EQ(next(), "none");
  chip.set_log(1, {OLD_EVENT, OLD_EVENT});
  EXPECT_EQ(next(), log_table(1, OLD_EVENT + OLD_EVENT));
  chip.logs[2] = {};
  EXPECT_EQ(next(), log_table(1, OLD_EVENT + OLD_EVENT));
  chip.set_log(2, {HEADER, FIRST, LAST});
  EXPECT_EQ(next(), log_table(2, HEADER + FIRST + LAST, FIRST.size() + LAST.size()));

  firmware.calls.fail("AllocatePool", EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(next(), "none");
  EXPECT_EQ(firmware.take_printed(), error("Unable to allocate memory for event log"));
}

std::string patched(std::string bytes, size_t offset, const std::string& patch) {
  return bytes.replace(offset, patch.size(), patch);
}

TEST(EventLog, TheCopyEndsBeforeALastEntryThatDoesNotParse) {
  const std::pair<std::string, std::string> cases[] = {
      {patched(HEADER, 0, "\1"), LAST},
      {patched(HEADER, 4, "\4"), LAST},
      {patched(HEADER, 27, "\1"), LAST},
      {patched(HEADER, 47, "!"), LAST},
      {patched(HEADER, 28, u32(27)), LAST},
      {patched(HEADER, 28, u32(35)), LAST},
      {agile_log_header(0), patched(LAST, 8, u32(0))},
      {agile_log_header(0x40000002), patched(LAST, 8, u32(0x40000002))},
      {HEADER, patched(LAST, 8, u32(1))},
      {HEADER, agile_event("unknown algorithm", 13, 0x0C)},
      {HEADER, agile_event("", 0)},
  };
  for (const auto& c : cases) {
    simulator firmware;
    firmware.add<tpm>().set_log(2, {c.first, c.second});
    EXPECT_EQ(published(firmware), log_table(2, c.first)) << "case " << &c - cases;
  }
}

TEST(EventLog, ItsBoundsDecideWhetherItIsPublished) {
  const std::tuple<std::string, std::optional<int64_t>, std::string> cases[] = {
      {HEADER, {}, log_table(2, "")},
      {HEADER, 0, log_table(2, HEADER)},
      {HEADER, -1, "none"},
      {HEADER, 4 * GiB, "none"},
      {HEADER + patched(LAST, 68, u32(UINT32_MAX - 100)), HEADER.size(), "none"},
  };
  for (const auto& [log, last_entry, table] : cases) {
    simulator firmware;
    firmware.add<tpm>().logs[2] = {{log.begin(), log.end()}, last_entry};
    EXPECT_EQ(published(firmware), table);
    EXPECT_EQ(firmware.take_printed(), "");
  }
}

TEST(EventLog, FinalEventsCountUpToOneThatDoesNotParseOrFit) {
  const std::tuple<uint64_t, std::string, size_t> cases[] = {
      {3, FIRST + agile_event("", 13, 0x0C) + LAST, FIRST.size()},
      {2, FIRST + patched(LAST, 68, u32(UINT32_MAX - 100)), FIRST.size()},  // Only the sum passes 32 bits.
      {0, FIRST, 0},
      {0x80000001, FIRST, 0},
  };
  for (const auto& [count, events, size] : cases) {
    simulator firmware;
    firmware.add<tpm>().set_log(2, {HEADER});
    firmware.add_table(TPM_FINAL_EVENTS, u64(1) + u64(count) + events);
    EXPECT_EQ(published(firmware), log_table(2, HEADER, size));
  }
}

}  // namespace
}  // namespace quarn::sim
