// Simulated devices, to be given to simulator::add.
#pragma once

#include "tests/firmware/simulator.h"
#include "uefi/graphics.h"
#include "uefi/pci.h"
#include "uefi/rng.h"
#include "uefi/smbios.h"
#include "uefi/tcg.h"

namespace quarn::sim {

// Every call gives the beginning of `raw` or, for the default algorithm, of `cooked`.
struct random_source : EFI_RNG_PROTOCOL {
  random_source();

  std::optional<std::string> raw = noise(32, 'r');
  std::string cooked = noise(32, 'c');
};

struct memory_protection : EFI_MEMORY_ATTRIBUTE_PROTOCOL {
  explicit memory_protection(uint64_t initial = EFI_MEMORY_XP);

  // The attributes of all of a range's pages, if they agree.
  std::optional<uint64_t> of(uint64_t base, uint64_t length) const;

  uint64_t initial;
  std::map<uint64_t, uint64_t> changed_pages;
};

struct smbios_tables : EFI_SMBIOS_PROTOCOL {
  // One processor structure, whose formatted area is cut to `length`. `strings` has each one's NUL.
  explicit smbios_tables(uint32_t id = 0x0A160001, uint8_t version_number = 0,
                         const std::string& strings = "\0"s, uint8_t length = 0x30);

  std::vector<char> structure;
};

struct pci_function : EFI_PCI_IO_PROTOCOL {
  pci_function(uint64_t bus, uint16_t device_class, uint16_t command);

  uint64_t bus;
  uint16_t device_class;
  uint16_t command;
};

EFI_GRAPHICS_OUTPUT_MODE_INFORMATION video_mode(uint32_t width, uint32_t height, uint32_t format,
                                                EFI_PIXEL_BITMASK masks = {});

struct graphics_device : EFI_GRAPHICS_OUTPUT_PROTOCOL {
  std::vector<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION> modes;
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE state;
};

graphics_device& add_graphics(simulator& firmware,
                              const std::vector<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION>& modes,
                              uint32_t current_mode = 0, bool is_console = false);

// What a TPM and a confidential-computing platform have in common.
struct measurement_state {
  struct measurement {
    std::string data;
    std::string event;
  };
  struct log {
    std::vector<char> bytes;  // Empty: the location is 0.
    std::optional<int64_t> last_entry_offset;
  };

  // The last piece is the log's last entry.
  void set_log(uint32_t format, const std::vector<std::string>& entries);

  std::vector<measurement> measurements;
  std::map<uint32_t, log> logs;  // By format.
};

struct tpm : EFI_TCG2_PROTOCOL, measurement_state {
  tpm();
};

// Maps PCR n to register n + 100.
struct confidential_platform : EFI_CC_MEASUREMENT_PROTOCOL, measurement_state {
  static constexpr EFI_GUID guid = "96751A3D-72F4-41A6-A794-ED5D0E67AE6B"_guid;
  confidential_platform();
};

// The parts of a crypto-agile log with SHA-1 and SHA-256.
std::string agile_log_header(uint32_t algorithms = 2);
std::string agile_event(const std::string& data, uint32_t type = 13, uint16_t second_algorithm = 0x0B);

}  // namespace quarn::sim
