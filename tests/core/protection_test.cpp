/*
 * Checks how an image in memory is made ready to run, first by cache maintenance and then by page
 * attributes. Each test builds a simulator, runs either prepare_image_for_execution or a whole
 * boot whose load options name a missing dtb, and compares what was recorded. The attribute tests
 * add a memory_protection, whose map of changed pages can still be read after a refused call. That
 * shows which steps had taken effect and whether they were undone.
 */
#include "core/protection.h"

#include "tests/host_test.h"

namespace quarn::sim {
namespace {

constexpr uint64_t BASE = RAM_START, SIZE = 160 * KiB;
constexpr uint64_t XP = 0x4000, RO = 0x20000;

TEST(Caches, TheCodeIsCleanedUnlessFetchSeesIt) {
  const auto clidr = [](uint64_t louu, uint64_t loc, uint64_t louis) {
    return louu << 27 | loc << 24 | louis << 21;
  };
  // With IDC set, bit 28, not even CLIDR_EL1 is read. Without it, cleaning needs a non-zero LoC
  // and a non-zero LoUU or LoUIS: 1/0/1 and 0/4/0 stop after the register read, while 4/4/0 and
  // 0/1/4 go on to clean.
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

    // Two expected entries mean that cleaning ran. The 64 KiB of code then give 2048 lines of 32
    // bytes, the first at BASE, and no line of the 96 KiB behind them may appear.
    std::vector<uint64_t> lines(expected.size() == 2 ? KERNEL_CODE_SIZE / 32 : 0);
    std::ranges::generate(lines, [line = BASE - 32]() mutable { return line += 32; });
    EXPECT_EQ(firmware.processor.cleaned_lines, lines);
    expected.insert(expected.end(), {"dsb ish", "ic ialluis", "dsb ish", "isb"});
    EXPECT_EQ(firmware.processor.instructions, expected);
    EXPECT_EQ(firmware.take_printed(), "");
  }
}

TEST(Protection, CodeBecomesReadOnlyAndTheRestNotExecutable) {
  const struct {
    uint64_t initial, code, data;
    std::string failing_call, message;
    // Tells calls of one name apart. From 0, the first SetMemoryAttributes makes the code
    // read-only and the second is for the data, so refusing the second leaves RO and 0.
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

// The simulated firmware sees to it that no page is freed with other attributes than it was given with.
TEST(Protection, IsUndoneAfterAFailedHandOffOrElseThePagesAreKept) {
  const std::string GET = "GetMemoryAttributes", SET = "SetMemoryAttributes", CLEAR = "ClearMemoryAttributes";
  constexpr bool FREED = false, KEPT = true;
  const struct {
    uint64_t initial;
    bool kept;
    std::map<std::string, int> refused_from;  // The nth call of that name, and all later ones.
  } cases[] = {
      {XP, FREED},
      {0, FREED},
      // The protection stops half-way.
      {XP, FREED, {{GET, 1}, {SET, 1}, {CLEAR, 1}}},
      {XP, FREED, {{SET, 1}, {CLEAR, 1}}},
      {0, FREED, {{SET, 1}, {CLEAR, 1}}},
      {0, FREED, {{SET, 2}}},
      {0, FREED, {{SET, 2}, {GET, 2}}},
      // The way back is refused.
      {XP, KEPT, {{CLEAR, 1}}},
      {XP, KEPT, {{SET, 2}}},
      {XP, KEPT, {{CLEAR, 2}}},
      {0, KEPT, {{CLEAR, 1}}},
      {0, KEPT, {{CLEAR, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    simulator firmware;
    firmware.add(memory_protection(c.initial));
    firmware.set_load_options(u"dtb=missing");
    // A refusal lasts, so the way back meets it too. From XP with SET refused from 2, the code has
    // already lost XP, and giving it back is what fails, so the pages must stay.
    for (const auto& [call, first] : c.refused_from) {
      firmware.calls.before(call, [=](int nth) { return nth >= first ? EFI_DEVICE_ERROR : EFI_SUCCESS; });
    }
    EXPECT_EQ(firmware.boot(), EFI_LOAD_ERROR);
    // The 160 KiB kernel takes 192 KiB of pages, which is 196608 bytes. The bool serves as the
    // count of entries, so freed pages mean an empty list.
    EXPECT_EQ(firmware.held(), std::vector<std::string>(c.kept, "pages of 196608"));
  }
}

TEST(Protection, AChangeThatFailedInTheMiddleIsUndoneToo) {
  for (const auto& [call, reached] :
       {std::pair{"SetMemoryAttributes", RO | XP}, {"ClearMemoryAttributes", RO}}) {
    simulator firmware;
    auto& pages = firmware.add(memory_protection(XP));
    firmware.set_load_options(u"dtb=missing");
    firmware.calls.before(call, [&](int nth) {
      if (nth > 1) return EFI_SUCCESS;
      // An error from a hook replaces the call, so the partial change is written by hand. Only the
      // first page moves on, to RO beside XP or to RO alone.
      pages.changed_pages[firmware.memory.taken_pages().at(0).start] = reached;
      return EFI_OUT_OF_RESOURCES;
    });
    EXPECT_EQ(boot_and_judge(firmware), EFI_LOAD_ERROR);
  }
}

TEST(Protection, IsUndoneForAKernelThatIsAllCode) {
  simulator firmware;
  const auto& pages = firmware.add(memory_protection(0));
  // No data follows the code here, and the simulated protocol answers a length of 0 with
  // EFI_INVALID_PARAMETER. The undoing must report success all the same.
  prepare_image_for_execution(BASE, KERNEL_CODE_SIZE);
  EXPECT_TRUE(restore_image_attributes());
  EXPECT_EQ(pages.of(BASE, SIZE), 0U);
}

}  // namespace
}  // namespace quarn::sim
