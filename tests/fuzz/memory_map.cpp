// Any regions as the firmware's memory map: first to place a block in, then beside the RAM of a whole boot.
#include <fuzzer/FuzzedDataProvider.h>

#include "core/placement.h"
#include "tests/firmware/devices.h"
#include "tests/firmware/verdict.h"

using namespace quarn;
using namespace quarn::sim;

namespace {

// Small numbers are as likely as huge ones.
uint64_t take_number(FuzzedDataProvider& input) {
  // A shift of 60, for example, leaves a number from 0 to 15.
  const int shift = input.ConsumeIntegralInRange(0, 63);
  return input.ConsumeIntegral<uint64_t>() >> shift;
}

// They lie above the simulated RAM, in any order, and do not overlap. One may end with the address space.
std::vector<region> take_regions(FuzzedDataProvider& input) {
  std::vector<region> regions;
  for (uint64_t next = 4 * GiB; next != 0 && input.remaining_bytes() > 0;) {
    // In 64 bits, minus next is the room up to the end of the address space. Taking one less
    // before rounding down keeps a page of it free: with 8 KiB to go, the gap is at most 4 KiB,
    // and the region still gets the page after it. A region that ends with the address space
    // brings next to 0, which stops the loop.
    const auto take_length = [&] {
      return round_down(std::min(take_number(input), -next - 1), EFI_PAGE_SIZE);
    };
    next += take_length();
    const uint64_t size = take_length() + EFI_PAGE_SIZE;
    const auto type =
        input.ConsumeBool() ? EfiConventionalMemory : EFI_MEMORY_TYPE(input.ConsumeIntegral<uint8_t>());
    const auto place = regions.begin() + input.ConsumeIntegralInRange<ptrdiff_t>(0, std::ssize(regions));
    regions.insert(place, {next, size, input.ConsumeIntegral<uint64_t>(), type});
    next += size;
  }
  return regions;
}

struct request {
  uint64_t size, alignment, minimum, maximum;
  uint32_t seed;
};

void place_a_block(const std::vector<region>& regions, const request& asked) {
  simulator firmware;
  firmware.memory.map = regions;
  uint64_t address = 0;
  const EFI_STATUS status = place_image_randomly(asked.size, asked.alignment, address, asked.seed,
                                                 EfiLoaderCode, asked.minimum, asked.maximum);
  if (status != EFI_SUCCESS) {
    require(firmware.held().empty(), "a failure holds nothing");
    // Once a size other than 0 gets as far as AllocatePages, the placement must succeed.
    require(asked.size == 0 || firmware.calls.count("AllocatePages") == 0, "a slot that is chosen is free");
    return;
  }
  const region block = firmware.memory.taken_pages().at(0);
  // The maximum is inclusive, so it is held against the block's last byte.
  require(block.start == address && block.size >= asked.size && address % asked.alignment == 0 &&
              address >= asked.minimum && block.end() - 1 <= asked.maximum,
          "the block is as asked for");
  require(!(block.attributes & (EFI_MEMORY_HOT_PLUGGABLE | EFI_MEMORY_SP)), "the block is ordinary memory");
}

// Adds the regions to the simulator's own map, where place_a_block replaces that map.
void boot_beside(const std::vector<region>& regions) {
  simulator firmware;
  firmware.add(smbios_tables());
  for (region other : regions) {
    if (other.type == EfiConventionalMemory) other.type = EfiLoaderData;  // No host memory stands behind it.
    firmware.memory.map.push_back(other);
  }
  require(boot_and_judge(firmware) == EFI_SUCCESS, "no region stands in the way of a boot");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  // Braces evaluate from left to right, so the order of the fields decides which input each one
  // gets. The alignment is a power of two. Inverting the maximum makes high limits common: a
  // number of 0 gives the largest address.
  const request asked{take_number(input), uint64_t{1} << input.ConsumeIntegralInRange(0, 63),
                      take_number(input), ~take_number(input), input.ConsumeIntegral<uint32_t>()};
  const std::vector<region> regions = take_regions(input);
  place_a_block(regions, asked);
  boot_beside(regions);
  return 0;
}
