#include "tests/host_test.h"

namespace quarn::sim {
namespace {

constexpr uint16_t BRIDGE = 0x0604, VGA = 0x0300, OTHER_DISPLAY = 0x0380, DISK = 0x0108;

TEST(Pci, DriversBehindBusZeroAreDetachedAndThenBridgesStopped) {
  const struct {
    pci_function function;
    bool detached;
    uint16_t command;
  } topology[] = {
      {{0, BRIDGE, 0x547}, false, 0x543}, {{0, DISK, 7}, false, 7},
      {{1, BRIDGE, 3}, true, 3},          {{1, VGA, 7}, false, 7},
      {{2, OTHER_DISPLAY, 7}, true, 7},   {{2, BRIDGE, 4}, true, 0},
  };
  simulator firmware;
  firmware.set_load_options(u"efi=disable_early_pci_dma");
  std::vector<EFI_HANDLE> detached;
  std::vector<const pci_function*> functions;
  for (const auto& entry : topology) {
    functions.push_back(&firmware.add(entry.function));
    if (entry.detached) detached.push_back(&firmware.handles.back());
  }
  firmware.calls.before("Pci.Write", [&](int) {
    EXPECT_EQ(firmware.disconnected, detached);
    return EFI_SUCCESS;
  });
  ASSERT_EQ(boot_and_judge(firmware), EFI_SUCCESS);
  for (size_t i = 0; i < functions.size(); ++i) EXPECT_EQ(functions[i]->command, topology[i].command) << i;
  EXPECT_EQ(firmware.calls.count("Pci.Write"), 2);
  EXPECT_EQ(firmware.calls.count("ExitBootServices"), 1);
}

TEST(Pci, IsLeftAloneUnlessAskedAndNeverStopsTheBoot) {
  const std::string REFUSED = error("Failed to disable PCI busmastering");
  const std::tuple<std::u16string, int, std::string> cases[] = {
      {u"", 2, ""},
      {u"efi=disable_early_pci_dma", 2, REFUSED + REFUSED},
      {u"efi=disable_early_pci_dma", 0, error("Failed to locate PCI I/O handles")},
  };
  for (const auto& [options, bridges, messages] : cases) {
    simulator firmware;
    firmware.set_load_options(options);
    for (int i = 0; i < bridges; ++i) firmware.add(pci_function(0, BRIDGE, 7));
    firmware.calls.fail("Pci.Write", EFI_DEVICE_ERROR);
    EXPECT_EQ(boot_and_judge(firmware), EFI_SUCCESS);
    EXPECT_EQ(firmware.take_printed(), messages);
  }
}

}  // namespace
}  // namespace quarn::sim
