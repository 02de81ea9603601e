// run IMAGE FIRMWARE CMDLINE INITRD
//
// Boots an image with the console on the terminal, and succeeds when the kernel powers the machine off. An
// empty FIRMWARE means edk2, an empty INITRD none.
#include <iostream>

#include "emulator/machine.h"

namespace quarn::emulator {
namespace {

std::string complaint(ending how, const machine& machine) {
  switch (how) {
    case ending::back_in_firmware: return "the kernel was not reached: the firmware has control again";
    case ending::crashed: return "the kernel did not report: the machine took an exception";
    case ending::timed_out:
      return "the kernel was not reached, or did not power the machine off, within " +
             std::to_string(machine.time_limit.count()) + " seconds";
    default: return "the kernel was not reached: QEMU failed";
  }
}

}  // namespace
}  // namespace quarn::emulator

int main(int argc, char** argv) try {
  using namespace quarn::emulator;
  if (argc != 5) throw std::runtime_error("usage: run IMAGE FIRMWARE CMDLINE INITRD");
  machine machine{.image = argv[1], .command_line = argv[3], .show_console = true};
  if (*argv[2] != '\0') machine.firmware = argv[2];
  if (*argv[4] != '\0') machine.initrd = read_file(argv[4]);
  machine.qemu_options = {"-device", "virtio-rng-pci"};

  const boot_result result = boot(machine);
  if (result.how == ending::powered_off) return 0;
  std::cerr << '\n' << result.qemu_command << '\n';
  throw std::runtime_error(complaint(result.how, machine));
} catch (const std::exception& error) {
  std::cerr << "run: " << error.what() << '\n';
  return 1;
}
