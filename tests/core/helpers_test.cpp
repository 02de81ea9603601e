/*
 * Checks the stub's small helpers: memory and string routines, number parsing, the search for a
 * configuration table and the wait for a key. Those that depend on the firmware run against a
 * simulator whose tables, keys or failures are set up first.
 */
#include "firmware.h"
#include "numbers.h"
#include "string_routines.h"
#include "tests/host_test.h"

namespace quarn::sim {
namespace {

TEST(Memory, IsMovedAndFilledBeforeAndAfterTheExit) {
  // Boot services are gone after ExitBootServices(), so the routines must give the same result
  // with and without them.
  for (const bool exited : {false, true}) {
    simulator firmware;
    if (exited)
      ASSERT_EQ(boot_services().ExitBootServices(firmware.image_handle, firmware.memory.map_key),
                EFI_SUCCESS);
    char text[] = "abcdefghijkl";
    EXPECT_EQ(memmove(text + 1, text, 4), text + 1);
    // Both copies overlap, the first moving up and this one down: the text goes from
    // "aabcdfghijkl" to "aabcdghijjkl".
    memmove(text + 5, text + 6, 4);
    memmove(text, text + 3, 0);
    // Only the low byte of the value counts, so 0x100 is dropped.
    EXPECT_EQ(memset(text + 10, 0x100 + 'Z', 1), text + 10);
    EXPECT_STREQ(text, "aabcdghijjZl");
  }
}

TEST(Strings, CompareAsUnsignedAndStopAtTheirLimits) {
  const char unterminated[] = {'a', 'b'};
  EXPECT_EQ(strnlen(unterminated, 2), 2U);
  EXPECT_EQ(strncmp(unterminated, "abc", 2), 0);
  EXPECT_LT(strcmp("a", "ab"), 0);
  // As a signed char 0xA0 would be negative and sort before z.
  EXPECT_GT(strcmp("\xA0", "z"), 0);
  EXPECT_GT(memcmp("\0\xA0", "\0z", 2), 0);

  const char* text = "a/ddtb=/\xA0";
  // The doubled d makes a first attempt at offset 2 fail, and the search must still find the match
  // at 3.
  EXPECT_EQ(strstr(text, "dtb="), text + 3);
  EXPECT_EQ(strstr(text, "\xA0z"), nullptr);
  EXPECT_EQ(strrchr(text, '/'), text + 7);
  EXPECT_EQ(strrchr(text, '\0'), text + 9);
  EXPECT_EQ(memchr(text, '\xA0', 9), text + 8);
  EXPECT_EQ(memchr(text, '\xA0', 8), nullptr);
}

TEST(Numbers, PickTheirBaseAndStopAtTheFirstOtherByte) {
  // A leading 0x selects base 16, a leading 0 base 8, and anything else base 10. So "0178" is
  // octal 17, or 15, and stops at the 8. A minus is taken but a plus or a space is not, and 2^64 +
  // 1 wraps to 1.
  const std::tuple<const char*, int64_t, const char*> cases[] = {
      {"0x1fG", 31, "G"}, {"0XA", 10, ""},
      {"0xg", 0, "xg"},   {"0178", 15, "8"},
      {"19a", 19, "a"},   {"-12", -12, ""},
      {"-x", 0, "x"},     {"+1", 0, "+1"},
      {" 1", 0, " 1"},    {"18446744073709551617", 1, ""},
  };
  for (const auto& [text, value, rest] : cases) {
    const char* end;
    EXPECT_EQ(parse_signed_number(text, &end, 0), value) << text;
    EXPECT_STREQ(end, rest) << text;
  }
}

TEST(ConfigurationTables, TheFirstWithTheWholeGuidIsFound) {
  simulator firmware;
  constexpr EFI_GUID wanted = "01234567-89AB-CDEF-0123-456789ABCDEF"_guid;
  EXPECT_EQ(bytes_of(wanted), "\x67\x45\x23\x01\xAB\x89\xEF\xCD\x01\x23\x45\x67\x89\xAB\xCD\xEF");
  // The first entry differs from the wanted GUID only in its last byte, so a partial comparison
  // would find 1.
  EFI_CONFIGURATION_TABLE entries[] = {{"01234567-89AB-CDEF-0123-456789ABCDEE"_guid, at_address(1)},
                                       {wanted, at_address(2)},
                                       {wanted, at_address(3)}};
  firmware.system_table.ConfigurationTable = entries;
  // With three entries the earlier of the two matches wins, with one there is only the near miss,
  // and a count with bit 31 set finds nothing.
  for (const auto [count, found] : {std::pair{3UL, 2UL}, {1, 0}, {0x80000003, 0}}) {
    firmware.system_table.NumberOfTableEntries = count;
    EXPECT_EQ(address_of(find_configuration_table(wanted)), found);
  }
}

TEST(KeyWait, GivesTheKeyOrWhyThereIsNone) {
  EFI_INPUT_KEY key{};
  for (const char* call : {"CreateEvent", "SetTimer", "WaitForEvent", "ReadKeyStroke"}) {
    simulator firmware;
    firmware.key_pressed = true;
    firmware.calls.fail(call, EFI_DEVICE_ERROR);
    EXPECT_EQ(wait_for_keypress(5, key), EFI_DEVICE_ERROR) << call;
    // The event must be closed whichever of the four calls fails.
    EXPECT_THAT(firmware.held(), IsEmpty());
  }
  simulator firmware;
  EXPECT_EQ(wait_for_keypress(5, key), EFI_TIMEOUT);
  firmware.key_pressed = true;
  EXPECT_EQ(wait_for_keypress(5, key), EFI_SUCCESS);
  EXPECT_EQ(key.UnicodeChar, u'k');
  firmware.system_table.ConIn = nullptr;
  EXPECT_EQ(wait_for_keypress(5, key), EFI_UNSUPPORTED);
}

}  // namespace
}  // namespace quarn::sim
