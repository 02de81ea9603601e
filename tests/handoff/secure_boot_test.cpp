#include "handoff/secure_boot.h"

#include "tests/host_test.h"

namespace quarn::sim {
namespace {

TEST(SecureBoot, IsOffOnlyWhenAVariableSaysExactlySo) {
  constexpr EFI_GUID GLOBAL = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid;
  constexpr EFI_GUID MOK = "605DAB50-E046-4300-ABB6-3DD810DD8B23"_guid;
  constexpr uint32_t VOLATILE = 6, NON_VOLATILE = 7;
  // An empty value stands for a variable that does not exist.
  const std::tuple<std::string, std::string, variable, secure_boot_state> cases[] = {
      {"", "\0"s, {}, SECURE_BOOT_DISABLED},
      {"\0"s, "\0"s, {}, SECURE_BOOT_DISABLED},
      {"\0\0"s, "\1", {}, SECURE_BOOT_UNKNOWN},
      {"\1", "\1", {}, SECURE_BOOT_DISABLED},
      {"\1", "", {}, SECURE_BOOT_ENABLED},
      {"\2", "\2", {}, SECURE_BOOT_ENABLED},
      {"\1", "\1\1", {}, SECURE_BOOT_ENABLED},
      {"\1", "\0"s, {"\1", VOLATILE}, SECURE_BOOT_DISABLED},
      {"\1", "\0"s, {"\1", NON_VOLATILE}, SECURE_BOOT_ENABLED},
      {"\1", "\0"s, {"\2", VOLATILE}, SECURE_BOOT_ENABLED},
      {"\1", "\0"s, {"\1\1", VOLATILE}, SECURE_BOOT_ENABLED},
  };
  for (const auto& c : cases) {
    const auto& [secure_boot, setup_mode, owner_override, state] = c;
    simulator firmware;
    firmware.variables = {{simulator::variable_key(GLOBAL, u"SecureBoot"), {secure_boot}},
                          {simulator::variable_key(GLOBAL, u"SetupMode"), {setup_mode}},
                          {simulator::variable_key(MOK, u"MokSBStateRT"), owner_override}};
    std::erase_if(firmware.variables, [](const auto& entry) { return entry.second.value.empty(); });
    EXPECT_EQ(query_secure_boot_state(), state) << "case " << &c - cases;
  }
}

}  // namespace
}  // namespace quarn::sim
