/*
 * Boots the image with device trees from a file, from the firmware's table or from nowhere, and
 * checks the tree that the kernel is handed, the messages and the status. Most tests go through
 * boot_and_judge, so its general checks apply on top of the ones here. When the boot fails,
 * SUMMARY follows the specific message. The last test makes single firmware calls fail, picked by
 * name and count.
 */
#include <libfdt.h>

#include "tests/firmware/tree.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

const std::string UNABLE = error("Unable to construct new device tree.");
const std::string SUMMARY = error("Failed to update FDT and exit boot services");

// A sound header, but its two blocks overlap, and their sizes add up to more than an int holds.
const std::string HUGE_TREE_HEADER = be32(0xD00DFEED) + be32(GiB + 64) + be32(64) + be32(64) + be32(40) +
                                     be32(17) + be32(16) + be32(0) + be32(GiB) + be32(GiB) + zeros(24);

// Dereferences the recorded entry, so the callers first assert that the boot succeeded.
property_map handed_over(const simulator& firmware, const char* path) {
  return properties_of(at_address(firmware.processor.entry->x[0]), path);
}

TEST(DeviceTree, ComesFromAFileElseTheFirmwareElseNothing) {
  const std::string FROM_TABLE = info("Using DTB from configuration table"),
                    EMPTY = info("Generating empty DTB");
  const std::string REFUSED = error("Ignoring DTB from command line.");
  // UEFI defines SecureBoot as a single byte, so the value of two bytes leaves the state unknown,
  // and the file is refused just as when Secure Boot is on. An empty file gives way to the
  // firmware's table.
  const struct {
    std::u16string options;
    std::string table, secure_boot, model, messages;
  } cases[] = {
      {u"dtb=a dtb=b", make_tree("table"), "", "a", info("Using DTB from command line")},
      {u"dtb=empty", make_tree("table"), "", "table", FROM_TABLE},
      {u"dtb=a", make_tree("table"), "\1", "table",
       info("UEFI Secure Boot is enabled.") + REFUSED + FROM_TABLE},
      {u"xdtb=a", "", "\0\0"s, "", error("Could not determine UEFI Secure Boot status.") + REFUSED + EMPTY},
      {u"", noise(64), "", "", error("Invalid header detected on UEFI supplied FDT, ignoring ...") + EMPTY},
  };
  for (const auto& c : cases) {
    simulator firmware;
    firmware.set_load_options(u"efi=debug " + c.options);
    add_own_volume(firmware).files = {{u"a", make_tree("a")}, {u"b", make_tree("b")}, {u"empty", ""}};
    if (!c.table.empty()) firmware.add_table(TREE_TABLE, c.table);
    if (!c.secure_boot.empty()) {
      firmware.variables[simulator::variable_key(EFI_GLOBAL_VARIABLE, u"SecureBoot")] = {c.secure_boot};
    }
    ASSERT_EQ(boot_and_judge(firmware), EFI_SUCCESS);
    const property_map empty_root{{"#address-cells", be32(2)}, {"#size-cells", be32(2)}};
    // Only a generated tree gets the two cell counts; one from a source keeps its root as it was.
    EXPECT_EQ(handed_over(firmware, "/"), c.model.empty() ? empty_root : property_map({{"model", c.model}}));
    // The tree has 2 MiB of pages, so a total below 1 KiB shows that it was packed.
    EXPECT_LT(fdt_totalsize(at_address(firmware.processor.entry->x[0])), KiB);
    EXPECT_THAT(firmware.take_printed(),
                testing::EndsWith("unavailable\n" + c.messages + info("Exiting boot services...")));
    // The kernel's tree is a copy: the firmware's own table must come through unchanged.
    EXPECT_EQ(firmware.table_bytes(TREE_TABLE), c.table.empty() ? "none" : c.table);
  }
}

TEST(DeviceTree, TheSourcesBootargsAndSeedSurviveUnlessReplaced) {
  const std::tuple<std::u16string, int, std::string, std::string> cases[] = {
      {u"", 0, "old\0"s, "12345678"},
      {u"nokaslr \"é\"", 0, "nokaslr \"é\"\0"s, "old seed"},
      {u"a", 3, "a\0"s, "old seed"},  // The random source fails at its last use.
  };
  for (const auto& [options, failing_draw, bootargs, seed] : cases) {
    simulator firmware;
    firmware.set_load_options(options);
    firmware.add<random_source>().cooked = "12345678";
    firmware.calls.fail("GetRNG", EFI_DEVICE_ERROR, failing_draw);
    // This "quarn,uefi-mmap-start" is 17 bytes long and must give way to a value of 8, which
    // boot_and_judge checks.
    firmware.add_table(TREE_TABLE, make_tree("m", {{"bootargs", "old\0"s},
                                                   {"kaslr-seed", "old seed"},
                                                   {"other", "o"},
                                                   {"quarn,uefi-mmap-start", "of another length"}}));
    ASSERT_EQ(boot_and_judge(firmware), EFI_SUCCESS);
    property_map chosen = handed_over(firmware, "/chosen");
    EXPECT_EQ(chosen["bootargs"], bootargs);
    EXPECT_EQ(chosen["kaslr-seed"], seed);
    EXPECT_EQ(chosen["other"], "o");
    EXPECT_EQ(firmware.take_printed(), "");
  }
}

TEST(DeviceTree, AFileThatIsNoUseFailsTheBoot) {
  std::string endless_reservations = make_tree(zeros(200));
  // Bytes 16 to 19 of the header hold the offset of the reservation list. At 8 bytes before the
  // end there is no room for even one entry of 16 bytes, so the list has no terminator within the
  // tree.
  endless_reservations.replace(16, 4, be32(endless_reservations.size() - 8));
  const struct {
    std::optional<std::string> file;
    std::string messages;
    std::u16string more_options;
  } cases[] = {
      {{}, error("Failed to open file: a") + error("Failed to load device tree!")},
      {"x", error("Device Tree header not valid!") + UNABLE},
      {make_tree("model").substr(0, 100), error("Truncated device tree! foo!") + UNABLE},
      {HUGE_TREE_HEADER, error("Truncated device tree! foo!") + UNABLE},
      {make_tree(zeros(2 * MiB)), UNABLE},
      {make_tree(zeros(2 * MiB - 256)), UNABLE},  // It fits, but our properties do not.
      {make_tree(zeros(2 * MiB - KiB)), UNABLE, std::u16string(KiB, ' ')},  // All but "bootargs" do.
      {endless_reservations, UNABLE},
  };
  for (const auto& [file, messages, more_options] : cases) {
    simulator firmware;
    firmware.set_load_options(u"dtb=a" + more_options);
    // A sound tree stands ready in the table, so that falling back to it would show as a
    // successful boot.
    firmware.add_table(TREE_TABLE, make_tree("no fallback"));
    auto& files = add_own_volume(firmware).files;
    if (file) files[u"a"] = *file;
    EXPECT_EQ(boot_and_judge(firmware), EFI_LOAD_ERROR);
    EXPECT_EQ(firmware.take_printed(), messages + SUMMARY);
  }
}

TEST(DeviceTree, ASourceMayBeAsLargeAsTheBufferAndNoLarger) {
  std::string padded = make_tree("padded");
  // Bytes 4 to 7 of the header hold the total size, which now claims 2 MiB, as much as the 512
  // pages below.
  padded.replace(4, 4, be32(2 * MiB)).resize(2 * MiB);
  for (const auto& [table, messages] : {std::pair{padded, ""s}, {HUGE_TREE_HEADER, UNABLE + SUMMARY}}) {
    simulator firmware;
    // In RAM: at the distant address of a pool, libfdt happens to refuse the huge tree by itself.
    uint64_t address = RAM_START;
    ASSERT_EQ(firmware.memory.allocate_pages(AllocateAddress, EfiACPIReclaimMemory, 512, address),
              EFI_SUCCESS);
    std::ranges::copy(table, at_address<char>(address));
    firmware.set_table(TREE_TABLE, at_address(address));
    // The judge would count the pages that the test itself allocated, so this only boots.
    EXPECT_EQ(firmware.boot(), messages.empty() ? EFI_SUCCESS : EFI_LOAD_ERROR);
    EXPECT_EQ(firmware.take_printed(), messages);
  }
}

TEST(HandOff, SaysWhichOfItsOwnStepsFailed) {
  // The counts depend on the order of the image's calls: one more AllocatePool ahead of these
  // would shift the 6 and the 7. Failures around the memreserve table are reported but do not stop
  // the boot.
  const std::tuple<const char*, int, EFI_STATUS, std::string> cases[] = {
      {"AllocatePool", 6, EFI_SUCCESS, error("Failed to allocate memreserve entry!")},
      {"InstallConfigurationTable", 3, EFI_SUCCESS, error("Failed to install memreserve config table!")},
      {"GetMemoryMap", 3, EFI_LOAD_ERROR, error("Unable to retrieve UEFI memory map.") + SUMMARY},
      {"AllocatePool", 7, EFI_TIMEOUT, error("Unable to retrieve UEFI memory map.") + SUMMARY},
      {"AllocatePages", 3, EFI_LOAD_ERROR, error("Unable to allocate memory for new device tree.") + SUMMARY},
      {"ExitBootServices", 1, EFI_LOAD_ERROR, error("Exit boot services failed.") + SUMMARY},
  };
  for (const auto& [call, nth, status, messages] : cases) {
    simulator firmware;
    // With these tables the processor is a listed one, which is why the warning leads each output.
    firmware.add(smbios_tables());
    firmware.calls.fail(call, EFI_TIMEOUT, nth);
    EXPECT_EQ(boot_and_judge(firmware), status);
    EXPECT_EQ(firmware.take_printed(), warning("Working around broken SetVirtualAddressMap()") + messages);
    EXPECT_EQ(firmware.table_bytes(MEMRESERVE_TABLE), status == EFI_SUCCESS ? "none" : zeros(16));
  }
}

}  // namespace
}  // namespace quarn::sim
