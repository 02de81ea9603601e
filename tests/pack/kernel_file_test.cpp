/*
 * Damages a minimal valid kernel file one property at a time and checks what the packer's header
 * check says about it. Accepted and refused files both pass through one helper that turns the
 * result into text, so a wrongly accepted file shows its sizes where a reason was expected.
 */
#include "pack/kernel_file.h"

#include <gmock/gmock.h>

#include "tests/pack/made_up_kernel.h"

namespace quarn::sim {
namespace {

using namespace kernel_field;

std::string verdict_on(const std::string& file) {
  const auto sizes = pack::check_kernel_file(std::vector<uint8_t>(file.begin(), file.end()));
  return sizes ? std::to_string(sizes->code) + " of " + std::to_string(sizes->in_memory) : sizes.error();
}

TEST(KernelFile, IsAcceptedUpToEachLimit) {
  // The file may be as long as the kernel in memory. The code ends at 0x1000 + 0xF000 = 65536.
  EXPECT_EQ(verdict_on(made_up_kernel(0x10000, zeros(0x10000 - END))), "65536 of 65536");
  EXPECT_EQ(verdict_on(made_up_kernel(UINT32_MAX)), "65536 of 4294967295");
  // One section needs a table entry of 40 bytes; the refusals below try 39.
  EXPECT_EQ(verdict_on(patched(made_up_kernel(0x10001, zeros(40)), SECTIONS, u16(1))), "65536 of 65537");
}

TEST(KernelFile, IsRefusedWithTheReason) {
  const std::string good = made_up_kernel(0x18000);
  // Many cases miss a limit by one. An optional header of 59 bytes cuts off the last byte of
  // SizeOfImage, which ends at 0x94 - 0x58 = 60. In the last case 0xFFFF0000 + 0x20000 would wrap
  // to 0x10000 in 32 bits and look valid, so the sum must be taken in a wider type.
  const std::pair<std::string, const char*> cases[] = {
      {"", "no MZ signature"},
      {patched(good, 1, "z"), "no MZ signature"},
      {good.substr(0, 0x3F), "ends inside its DOS header"},
      {patched(good, PE_OFFSET, u32(UINT32_MAX)), "not inside the file"},
      {good.substr(0, MAGIC - 1), "not inside the file"},
      {patched(good, SIGNATURE + 3, "x"), "no PE signature"},
      {patched(good, MACHINE, u16(0x8664)), "Machine is 0x8664"},
      {good.substr(0, END - 1), "ends inside its optional header"},
      {patched(good, SECTIONS, u16(1)) + zeros(39), "section table"},
      {patched(good, OPTIONAL_SIZE, u16(59)), "too short"},
      {patched(good, MAGIC, u16(0x10B)), "PE32+"},
      {patched(good, SIZE + 4, u8(1)), "not below 4 GiB"},
      {patched(good, SIZE, u8(1)), "differs from SizeOfImage"},
      {good + zeros(0x18001 - END), "longer than"},
      {patched(good, BASE_OF_CODE, u32(0)), "multiple of 64 KiB"},
      {patched(patched(good, BASE_OF_CODE, u32(0)), SIZE_OF_CODE, u32(0)), "non-zero"},
      {patched(good, SIZE_OF_CODE, u32(0x1F000)), "above SizeOfImage"},
      {patched(patched(good, BASE_OF_CODE, u32(0xFFFF0000)), SIZE_OF_CODE, u32(0x20000)),
       "above SizeOfImage"},
  };
  for (const auto& [file, reason] : cases) EXPECT_THAT(verdict_on(file), testing::HasSubstr(reason));
}

}  // namespace
}  // namespace quarn::sim
