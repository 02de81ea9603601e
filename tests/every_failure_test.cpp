// Whole boots, repeated with each firmware call in turn made to fail.
#include <iostream>
#include <set>

#include "tests/firmware/tree.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

const std::string INITRD = noise(70 * KiB);

// With a TPM, a boot manager's initrd, the firmware's tree, Secure Boot, PCI and a virtual map.
void set_up_server(simulator& firmware) {
  firmware.set_load_options(u"efi=debug,disable_early_pci_dma video=efifb:auto");
  firmware.add<random_source>().raw.reset();
  firmware.add(memory_protection());
  firmware.add(smbios_tables());
  firmware.add<tpm>().set_log(2, {agile_log_header(), agile_event("event")});
  firmware.add(pci_function(1, 0x0604, 7));
  add_graphics(firmware, {video_mode(640, 480, 0), video_mode(800, 600, 1)}, 0, true);
  add_initrd_provider(firmware, INITRD);
  firmware.add_table(TREE_TABLE, make_tree("server"));
  firmware.add_table(SEED_TABLE, u32(8) + noise(8));
  firmware.variables = {{simulator::variable_key(SEED_TABLE, u"RandomSeed"), {noise(8)}},
                        {simulator::variable_key(EFI_GLOBAL_VARIABLE, u"SecureBoot"), {"\1"}}};
}

// With confidential computing, files on two volumes, a key to wait for, and a map key that is stale once.
void set_up_guest(simulator& firmware) {
  firmware.set_load_options(u"initrd=a initrd=Vol(1)/b dtb=tree video=efifb:list");
  firmware.add(memory_protection(0));
  firmware.add<confidential_platform>().set_log(2, {agile_log_header()});
  firmware.add<path_converter>();
  add_own_volume(firmware).files = {{u"a", INITRD.substr(0, KiB)}, {u"tree", make_tree("guest")}};
  add_named_volume(firmware).files = {{u"b", INITRD.substr(KiB)}};
  add_graphics(firmware, {video_mode(640, 480, 0)});
  firmware.key_pressed = true;
  firmware.calls.fail("ExitBootServices", EFI_INVALID_PARAMETER, 1);
}

// With no options but a list that cannot be answered, an old TPM, and nothing else.
void set_up_board(simulator& firmware) {
  firmware.set_load_options(u"video=efifb:list");
  firmware.add<tpm>().set_log(1, {zeros(32)});
  add_graphics(firmware, {video_mode(640, 480, 0)});
  firmware.system_table.ConIn = nullptr;
}

std::vector<std::string> calls_of_a_good_boot(void (*set_up)(simulator&)) {
  simulator firmware;
  set_up(firmware);
  EXPECT_EQ(boot_and_judge(firmware), EFI_SUCCESS);
  return firmware.calls.names();
}

TEST(EveryFailure, EndsInTheKernelOrInATidyReturn) {
  for (const auto set_up : {set_up_server, set_up_guest, set_up_board}) {
    const std::vector<std::string> calls = calls_of_a_good_boot(set_up);
    std::set<bool> outcomes;
    for (size_t index = 0; index < calls.size(); ++index) {
      for (const EFI_STATUS status : {EFI_DEVICE_ERROR, EFI_NOT_FOUND, EFI_OUT_OF_RESOURCES, EFI_UNSUPPORTED,
                                      EFI_INVALID_PARAMETER, EFI_NOT_READY}) {
        // A broken rule ends the process, so the culprit is named beforehand. CTest shows it only on failure.
        std::cerr << "call " << index << ", " << calls[index] << ", fails with "
                  << testing::PrintToString(status) << '\n';
        simulator firmware;
        set_up(firmware);
        firmware.calls.fail_at(index, status);
        outcomes.insert(boot_and_judge(firmware) == EFI_SUCCESS);
        ASSERT_EQ(firmware.calls.names().at(index), calls[index]);
        ASSERT_TRUE(published_initrd(firmware).value_or(INITRD) == INITRD);
      }
    }
    EXPECT_THAT(outcomes, ElementsAre(false, true));
  }
}

}  // namespace
}  // namespace quarn::sim
