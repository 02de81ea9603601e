/*
 * Fills in the function pointers of simulated firmware protocols. Each device derives from its
 * protocol's struct, so a lambda without captures can cast self back to the device and reach its
 * state. Services that return a status first pass through call_log::enter, where a test can make
 * them fail before they change anything. Some rules are enforced with require, which ends the
 * process instead of returning an error.
 */
#include "tests/firmware/devices.h"

namespace quarn::sim {
namespace {

constexpr auto NO_MAPPING = static_cast<EFI_STATUS>(0x8000000000000011);

EFI_STATUS change_attributes(EFI_MEMORY_ATTRIBUTE_PROTOCOL* self, uint64_t base, uint64_t length,
                             uint64_t set, uint64_t clear) {
  // The bits to set choose the name under which the call is logged, so setting no bits at all
  // would be logged as a clear.
  if (EFI_STATUS status = current().enter(set != 0 ? "SetMemoryAttributes" : "ClearMemoryAttributes"))
    return status;
  // Base and length are tested together: a length of 0x1800 is refused even at an aligned base,
  // because it ends within a page.
  if (length == 0 || (base | length) % EFI_PAGE_SIZE != 0) return EFI_INVALID_PARAMETER;
  auto& protection = *static_cast<memory_protection*>(self);
  for (uint64_t page = base; page < base + length; page += EFI_PAGE_SIZE) {
    // A page enters the map with the initial attributes on its first change; later changes build
    // on what is there.
    uint64_t& attributes = protection.changed_pages.try_emplace(page, protection.initial).first->second;
    attributes = (attributes | set) & ~clear;
    // The order of calls matters. From XP, setting RO and then clearing XP passes through both
    // bits, while clearing first would reach 0 and end the process.
    require(attributes != 0 || protection.initial == 0,
            "no page is both writable and executable, unless it was given so");
  }
  return EFI_SUCCESS;
}

uint16_t& config_word(EFI_PCI_IO_PROTOCOL* self, EFI_PCI_IO_PROTOCOL_WIDTH width, uint32_t offset,
                      uint64_t count) {
  require(width == 1 && count == 1 && (offset == 0x04 || offset == 0x0A), "PCI access is to one known word");
  auto& function = *static_cast<pci_function*>(self);
  // A reference is returned so that Pci.Read and Pci.Write share the check and the choice of word.
  return offset == 0x04 ? function.command : function.device_class;
}

// Serves both kinds of measuring device. The cast goes to Device because the logs and measurements
// lie in its second base, which the protocol pointer alone does not reach.
template <typename Device>
void connect_measurement(Device& device) {
  device.GetEventLog = [](measurement_protocol* self, uint32_t format, uint64_t* location,
                          uint64_t* last_entry, uint8_t* truncated) {
    if (EFI_STATUS status = current().enter("GetEventLog")) return status;
    const auto& logs = static_cast<Device*>(self)->logs;
    if (!logs.contains(format)) return EFI_INVALID_PARAMETER;
    // An offset of 0 still gives the log's start as the last entry, as in a log of one piece. Only
    // a missing offset gives 0.
    const auto& [bytes, offset] = logs.at(format);
    *location = address_of(bytes.data());
    *last_entry = offset ? *location + *offset : 0;
    *truncated = 0;
    return EFI_SUCCESS;
  };
  device.HashLogExtendEvent = [](measurement_protocol* self, uint64_t flags, uint64_t data, uint64_t size,
                                 EFI_TCG2_EVENT* event) {
    if (EFI_STATUS status = current().enter("HashLogExtendEvent")) return status;
    require(flags == 0, "a measurement is both extended and logged");
    // Data and event are copied, so the caller may reuse its buffers. The event's own Size field
    // says how many bytes to take.
    static_cast<Device*>(self)->measurements.push_back({bytes_at(data, size), bytes_at(event, event->Size)});
    return EFI_SUCCESS;
  };
}

}  // namespace

random_source::random_source() {
  GetRNG = [](EFI_RNG_PROTOCOL* self, const EFI_GUID* algorithm, uint64_t size, void* buffer) {
    if (EFI_STATUS status = current().enter("GetRNG")) return status;
    const auto& source = *static_cast<random_source*>(self);
    const bool is_raw =
        algorithm && bytes_of(*algorithm) == bytes_of("E43176D7-B6E8-4827-B784-7FFDC4B68561"_guid);
    // Naming the raw algorithm works only while raw has a value, and naming another one never
    // does. A null algorithm gets the cooked bytes.
    if (algorithm && !(is_raw && source.raw)) return EFI_UNSUPPORTED;
    (is_raw ? *source.raw : source.cooked).copy(static_cast<char*>(buffer), size);
    return EFI_SUCCESS;
  };
}

memory_protection::memory_protection(uint64_t initial) : initial(initial) {
  using protocol = EFI_MEMORY_ATTRIBUTE_PROTOCOL;
  GetMemoryAttributes = [](protocol* self, uint64_t base, uint64_t length, uint64_t* attributes) {
    if (EFI_STATUS status = current().enter("GetMemoryAttributes")) return status;
    if (length == 0) return EFI_INVALID_PARAMETER;
    const auto common = static_cast<memory_protection*>(self)->of(base, length);
    // A range whose pages disagree has no single answer and is refused, so a caller has to ask
    // about uniform ranges.
    if (!common) return NO_MAPPING;
    *attributes = *common;
    return EFI_SUCCESS;
  };
  SetMemoryAttributes = [](protocol* self, uint64_t base, uint64_t length, uint64_t attributes) {
    return change_attributes(self, base, length, attributes, 0);
  };
  ClearMemoryAttributes = [](protocol* self, uint64_t base, uint64_t length, uint64_t attributes) {
    return change_attributes(self, base, length, 0, attributes);
  };
}

std::optional<uint64_t> memory_protection::of(uint64_t base, uint64_t length) const {
  const auto of_page = [this](uint64_t page) {
    return changed_pages.contains(page) ? changed_pages.at(page) : initial;
  };
  // Each page is compared with the first, and pages without an entry count as initial. A length of
  // 0 skips the loop and gives the attributes of base.
  for (uint64_t page = base; page < base + length; page += EFI_PAGE_SIZE) {
    if (of_page(page) != of_page(base)) return {};
  }
  return of_page(base);
}

smbios_tables::smbios_tables(uint32_t id, uint8_t version_number, const std::string& strings,
                             uint8_t length) {
  // The pieces add up to 1 + 1 + 6 + 8 + 1 + 31 = 48 bytes, the default length of 0x30. The id
  // lies at offset 8 and the version at 16, so a length of 16 cuts the version off.
  const std::string formatted = u8(4) + u8(length) + zeros(6) + u64(id) + u8(version_number) + zeros(0x1F);
  const std::string bytes = formatted.substr(0, length) + strings + '\0';
  structure.assign(bytes.begin(), bytes.end());
  GetNext = [](EFI_SMBIOS_PROTOCOL* self, uint16_t* handle, const uint8_t* type,
               const EFI_SMBIOS_TABLE_HEADER** record, EFI_HANDLE* /*producer*/) {
    if (EFI_STATUS status = current().enter("GetNext")) return status;
    // The handle is set to 0 in the same step that tests it, so a second call with it finds
    // nothing and a search loop ends.
    if (std::exchange(*handle, 0) != 0xFFFE || *type != 4) return EFI_NOT_FOUND;
    *record =
        reinterpret_cast<const EFI_SMBIOS_TABLE_HEADER*>(static_cast<smbios_tables*>(self)->structure.data());
    return EFI_SUCCESS;
  };
}

pci_function::pci_function(uint64_t bus, uint16_t device_class, uint16_t command)
    : bus(bus), device_class(device_class), command(command) {
  Pci.Read = [](EFI_PCI_IO_PROTOCOL* self, auto width, uint32_t offset, uint64_t count, void* buffer) {
    if (EFI_STATUS status = current().enter("Pci.Read")) return status;
    *static_cast<uint16_t*>(buffer) = config_word(self, width, offset, count);
    return EFI_SUCCESS;
  };
  Pci.Write = [](EFI_PCI_IO_PROTOCOL* self, auto width, uint32_t offset, uint64_t count, void* buffer) {
    if (EFI_STATUS status = current().enter("Pci.Write")) return status;
    config_word(self, width, offset, count) = *static_cast<uint16_t*>(buffer);
    return EFI_SUCCESS;
  };
  // Only the bus number is the function's own; the other three are fixed at 7.
  GetLocation = [](EFI_PCI_IO_PROTOCOL* self, uint64_t* segment, uint64_t* number, uint64_t* device,
                   uint64_t* function) {
    if (EFI_STATUS status = current().enter("GetLocation")) return status;
    *number = static_cast<pci_function*>(self)->bus;
    *segment = *device = *function = 7;
    return EFI_SUCCESS;
  };
}

EFI_GRAPHICS_OUTPUT_MODE_INFORMATION video_mode(uint32_t width, uint32_t height, uint32_t format,
                                                EFI_PIXEL_BITMASK masks) {
  return {0, width, height, static_cast<EFI_GRAPHICS_PIXEL_FORMAT>(format), masks, width};
}

graphics_device& add_graphics(simulator& firmware,
                              const std::vector<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION>& modes,
                              uint32_t current_mode, bool is_console) {
  auto& device = firmware.add<graphics_device>();
  // The extra GUID marks a console output device and needs no interface. It goes to the handle
  // that was added last, so nothing may be added in between.
  if (is_console)
    firmware.handles.back().protocols[bytes_of("D3B36F2C-D551-11D4-9A46-0090273FC14D"_guid)] = nullptr;
  device.modes = modes;
  // Info points into device.modes, so the modes must be in place first and must not be reallocated
  // afterwards. The 36 bytes are four 4-byte fields, 16 bytes of masks and the scan line length.
  device.state = {static_cast<uint32_t>(modes.size()), current_mode, &device.modes[current_mode], 36,
                  3 * GiB};
  device.Mode = &device.state;
  device.QueryMode = [](EFI_GRAPHICS_OUTPUT_PROTOCOL* self, uint32_t number, uint64_t* size,
                        EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** information) {
    if (EFI_STATUS status = current().enter("QueryMode")) return status;
    // The caller receives a copy in pool memory and has to free it.
    const std::string bytes = bytes_of(static_cast<graphics_device*>(self)->modes.at(number));
    *size = bytes.size();
    *information = static_cast<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION*>(current().memory.pool_with(bytes));
    return EFI_SUCCESS;
  };
  device.SetMode = [](EFI_GRAPHICS_OUTPUT_PROTOCOL* self, uint32_t number) {
    if (EFI_STATUS status = current().enter("SetMode")) return status;
    auto& device = *static_cast<graphics_device*>(self);
    require(number != device.state.Mode, "the screen is not cleared for the mode that it is in");
    device.state.Mode = number;
    // Mode and Info change together, so a reader of the state finds the description of the mode
    // that is set.
    device.state.Info = &device.modes.at(number);
    return EFI_SUCCESS;
  };
  return device;
}

void measurement_state::set_log(uint32_t format, const std::vector<std::string>& entries) {
  std::string bytes;
  for (const std::string& entry : entries) bytes += entry;
  // The last entry starts where the earlier pieces end: a header of 69 bytes and an event of 77
  // give an offset of 69. There must be at least one entry.
  logs[format] = {{bytes.begin(), bytes.end()}, bytes.size() - entries.back().size()};
}

tpm::tpm() { connect_measurement(*this); }

confidential_platform::confidential_platform() {
  connect_measurement(*this);
  MapPcrToMrIndex = [](EFI_CC_MEASUREMENT_PROTOCOL* /*self*/, uint32_t pcr, uint32_t* index) {
    if (EFI_STATUS status = current().enter("MapPcrToMrIndex")) return status;
    *index = pcr + 100;
    return EFI_SUCCESS;
  };
}

std::string agile_log_header(uint32_t algorithms) {
  // The count is written as given, but two algorithm descriptors always follow, so values other
  // than 2 make a header that contradicts itself.
  const std::string data =
      "Spec ID Event03\0"s + zeros(8) + u32(algorithms) + u16(0x04) + u16(20) + u16(0x0B) + u16(32) + u8(0);
  return u32(0) + u32(3) + zeros(20) + u32(data.size()) + data;
}

std::string agile_event(const std::string& data, uint32_t type, uint16_t second_algorithm) {
  // The second digest keeps its 32 bytes whatever algorithm is named, so another number changes
  // only the label.
  return u32(7) + u32(type) + u32(2) + u16(0x04) + noise(20) + u16(second_algorithm) + noise(32) +
         u32(data.size()) + data;
}

}  // namespace quarn::sim
