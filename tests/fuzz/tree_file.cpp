// Any bytes as the "dtb=" file of a whole boot.
//
// This runs on the host's libfdt. Debian 12's, 1.6.1, loops on a property of length 0xFFFFFFF4, which shows
// as a timeout inside fdt_next_tag. The image's 1.7.2 refuses that property.
#include "tests/firmware/storage.h"
#include "tests/firmware/tree.h"
#include "tests/firmware/verdict.h"
#include "tests/fuzz/sample.h"

using namespace quarn::sim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string sample = make_tree("model", {{"bootargs", "old"}, {"quarn,uefi-mmap-size", "x"}});
  simulator firmware;
  firmware.set_load_options(u"dtb=tree");
  add_own_volume(firmware).files = {{u"tree", varied(sample, data, size)}};
  (void)boot_and_judge(firmware);
  return 0;
}
