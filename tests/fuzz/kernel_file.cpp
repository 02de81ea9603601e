// Any bytes as the kernel file that the packer is given.
#include "pack/kernel_file.h"

#include "tests/firmware/calls.h"
#include "tests/fuzz/sample.h"
#include "tests/pack/made_up_kernel.h"

using namespace quarn::sim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = varied(made_up_kernel(128 * KiB), data, size);
  const auto sizes = quarn::pack::check_kernel_file(std::vector<uint8_t>(file.begin(), file.end()));
  // An accepted file must yield sizes that agree with each other and with the file: a code size of
  // 64 or 128 KiB passes, 0 or 100 KiB does not. A refused file must come with a message.
  if (sizes) {
    require(sizes->in_memory >= file.size() && sizes->in_memory >= sizes->code, "all fits the kernel's size");
    require(sizes->code != 0 && sizes->code % (64 * KiB) == 0, "the code is whole granules");
  } else {
    require(!sizes.error().empty() && !sizes.error().contains('\n'), "a refusal is one line");
  }
  return 0;
}
