// Simulated sources of files.
#pragma once

#include "tests/firmware/simulator.h"
#include "uefi/file.h"

namespace quarn::sim {

struct file_system : EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  file_system();

  std::map<std::u16string, std::string> files;
  std::map<std::u16string, uint64_t> claimed_sizes;  // Where GetInfo tells another size than the true one.
  uint64_t longest_read = UINT64_MAX;
  uint64_t overstate_reads_by = 0;
};

// The volume that the image was loaded from.
file_system& add_own_volume(simulator& firmware);

// The volume that device-path text calls "Vol(1)".
file_system& add_named_volume(simulator& firmware);

std::string path_node(uint8_t type, uint8_t subtype, const std::string& data);

// Knows "Vol(1)", "Vol(1)/FILE" and "FILE".
struct path_converter : EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL {
  path_converter();

  std::optional<std::string> forced_file_node;
};

// A boot manager that offers an initrd.
struct initrd_provider : EFI_LOAD_FILE2_PROTOCOL {
  initrd_provider();

  std::string bytes;
  std::optional<uint64_t> size_after_loading;  // Where the second call tells another size than the first.
};

initrd_provider& add_initrd_provider(simulator& firmware, const std::string& bytes);

}  // namespace quarn::sim
