// Any bytes as the load options of a whole boot, on a machine that has something for every option to act on.
#include "tests/firmware/devices.h"
#include "tests/firmware/storage.h"
#include "tests/firmware/tree.h"
#include "tests/firmware/verdict.h"

using namespace quarn::sim;

namespace {

// Most inputs are widened, so that the fuzzer spells in ASCII. Those that begin with 0xFF stay raw.
std::string as_load_options(const std::string& input) {
  if (input.starts_with('\xFF')) return input.substr(1);
  std::string wide;
  for (const char byte : input) wide += u16(static_cast<uint8_t>(byte));
  return wide;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  simulator firmware;
  firmware.set_raw_load_options(as_load_options(bytes_at(data, size)));
  firmware.add<tpm>();
  firmware.add<path_converter>();
  add_own_volume(firmware).files = {{u"a", noise(5000)}, {u"empty", ""}, {u"tree", make_tree("own")}};
  add_named_volume(firmware).files = {{u"a", noise(3)}};
  add_graphics(firmware, {video_mode(640, 480, 0), video_mode(800, 600, 1), video_mode(800, 600, 3),
                          video_mode(1, 1, 2, {0xF800, 0x07E0, 0x001F, 0})});
  (void)boot_and_judge(firmware);
  return 0;
}
