#include "core/protection.h"

#include "tests/host_test.h"

namespace quarn::sim {
namespace {

constexpr uint64_t BASE = RAM_START, SIZE = 160 * KiB;

TEST(Caches, TheCodeIsCleanedUnlessFetchSeesIt) {
  const auto clidr = [](uint64_t louu, uint64_t loc, uint64_t louis) {
    return louu << 27 | loc << 24 | louis << 21;
  };
  const std::tuple<uint64_t, uint64_t, std::vector<std::string>> cases[] = {
      {1 << 28, clidr(1, 2, 1), {}},
      {0, clidr(1, 0, 1), {"mrs clidr_el1"}},
      {0, clidr(0, 4, 0), {"mrs clidr_el1"}},
      {0, clidr(4, 4, 0), {"mrs clidr_el1", "dc civac"}},
      {0, clidr(0, 1, 4), {"mrs clidr_el1", "dc civac"}},
  };
  for (auto [idc, levels, expected] : cases) {
    simulator firmware;
    firmware.processor.ctr_el0 = idc | 0x8443C004;  // Lines of 32 bytes.
    firmware.processor.clidr_el1 = levels;
    prepare_image_for_execution(BASE, SIZE);

    std::vector<uint64_t> lines(expected.size() == 2 ? KERNEL_CODE_SIZE / 32 : 0);
    std::ranges::generate(lines, [line = BASE - 32]() mutable { return line += 32; });
    EXPECT_EQ(firmware.processor.cleaned_lines, lines);
    expected.insert(expected.end(), {"dsb ish", "ic ialluis", "dsb ish", "isb"});
    EXPECT_EQ(firmware.processor.instructions, expected);
    EXPECT_EQ(firmware.take_printed(), "");
  }
}

TEST(Protection, CodeBecomesReadOnlyAndTheRestNotExecutable) {
  constexpr uint64_t XP = 0x4000, RO = 0x20000;
  const struct {
    uint64_t initial, code, data;
    std::string failing_call, message;
    int nth = 1;
  } cases[] = {
      {XP, RO, XP},
      {0, RO, XP},
      {XP, XP, XP, "GetMemoryAttributes", "retrieve memory attributes for image region: 0x8000000000000007"},
      {XP, XP, XP, "SetMemoryAttributes", "remap code region read-only"},
      {0, 0, 0, "SetMemoryAttributes", "remap code region read-only"},
      {XP, RO | XP, XP, "ClearMemoryAttributes", "remap code region executable"},
      {0, RO, 0, "SetMemoryAttributes", "remap data region non-executable", 2},
  };
  for (const auto& c : cases) {
    simulator firmware;
    const auto& pages = firmware.add(memory_protection(c.initial));
    firmware.calls.fail(c.failing_call, EFI_DEVICE_ERROR, c.nth);
    prepare_image_for_execution(BASE, SIZE);
    EXPECT_EQ(pages.of(BASE, KERNEL_CODE_SIZE), c.code);
    EXPECT_EQ(pages.of(BASE + KERNEL_CODE_SIZE, SIZE - KERNEL_CODE_SIZE), c.data);
    EXPECT_EQ(pages.of(BASE + SIZE, MiB), c.initial);
    EXPECT_EQ(firmware.take_printed(), c.message.empty() ? "" : warning("Failed to " + c.message));
  }
}

}  // namespace
}  // namespace quarn::sim
