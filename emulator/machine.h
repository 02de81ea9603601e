// Starting a boot image on real firmware in QEMU. `make run`, the boot tests and the benchmark all do it
// here.
#pragma once

#include "emulator/disk.h"
#include "emulator/process.h"

namespace quarn::emulator {

// Keys to type when the console shows a prompt.
struct reply {
  std::string prompt;
  std::string keys;
};

struct machine {
  // edk2, edk2-strict, edk2-secure or u-boot. For edk2-secure the image is signed with its test key.
  std::string firmware = "edk2";
  path image;
  std::string command_line;
  // EDK2 serves it through LoadFile2, U-Boot from the disk. Both add " initrd=initrd" to the command line.
  std::optional<std::string> initrd;
  // With any files here, the image is started from a FAT disk that also holds them. EDK2 then uses its shell,
  // which only the plain build has, and which puts the image's name in front of the command line.
  file_set files;
  // Starts the image from that disk once more, with this line, if it returns.
  std::optional<std::string> second_command_line;
  command qemu_options;
  std::vector<reply> replies;  // In the order in which their prompts appear.
  std::chrono::seconds time_limit{90};
  bool show_console = false;
};

enum class ending : uint8_t { powered_off, back_in_firmware, crashed, timed_out, emulator_failed };

struct boot_result {
  ending how;
  std::string qemu_command;
  std::string console;  // Without carriage returns and terminal control sequences.
};

// Every boot has a fresh variable store.
boot_result boot(machine machine);

}  // namespace quarn::emulator
