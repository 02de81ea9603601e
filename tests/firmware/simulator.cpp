/*
 * Holds the state of one simulated machine and runs the image on it. The constructor registers the
 * object as the current one, resets the image's globals and connects the services, which then find
 * their state through current(). boot enters the image and ends either with its error or with a
 * jump back from the kernel's entry. The remaining methods set up load options and tables
 * beforehand, or report what was printed and what is still held.
 */
#include "tests/firmware/simulator.h"

#include <algorithm>

#include "core/entry.h"
#include "firmware.h"
#include "graphics/video_option.h"
#include "loaders/volume.h"
#include "stub_options.h"
#include "tests/firmware/services.h"

namespace quarn::sim {
namespace {

// Services are plain functions without a context argument, so they reach the simulator through
// this pointer.
simulator* the_simulator = nullptr;

void reset_image_variables() {
  // Captured on the first call only, before a simulator has run the image; later calls restore
  // that level.
  static const int32_t log_level_at_load = console_log_level;
  console_log_level = log_level_at_load;
  opt_nokaslr = opt_noinitrd = opt_nosoftreserve = opt_novamap = opt_disable_early_pci_dma = false;
  fb_video_option = {};
  device_path_from_text_cache = nullptr;
}

// The lambda refers to the GUID and does not copy it, so it must not outlive the argument.
auto has_guid(const EFI_GUID& guid) {
  return
      [&guid](const EFI_CONFIGURATION_TABLE& entry) { return bytes_of(entry.VendorGuid) == bytes_of(guid); };
}

}  // namespace

simulator& current() { return *the_simulator; }

simulator::simulator() : payload_and_trailer(test_kernel_frame() + u32(test_kernel().size())) {
  require(!std::exchange(the_simulator, this), "one simulator exists at a time");
  reset_image_variables();
  system_table_ptr = &system_table;
  connect_services(system_table);
  // The first handle is the device that the image came from, until add_own_volume replaces it.
  // Both addresses remain valid because handles is a deque.
  loaded_image.DeviceHandle = &handles.emplace_back();
  image_handle = &handles.emplace_back();
  image_handle->protocols[bytes_of(EFI_LOADED_IMAGE_PROTOCOL::guid)] = &loaded_image;
}

simulator::~simulator() { the_simulator = nullptr; }

EFI_STATUS simulator::boot() {
  // The image has to set this pointer from its own argument; the constructor's value serves tests
  // that do not boot.
  system_table_ptr = nullptr;
  // setjmp gives 0 at first, and another value when the simulated entry to the kernel jumps back
  // here.
  if (setjmp(processor.kernel_entered) != 0) return EFI_SUCCESS;
  const EFI_STATUS status = compressed_image_entry(image_handle, &system_table);
  require(status != EFI_SUCCESS && !exited,
          "the image returns only with an error, and only to boot services");
  return status;
}

void simulator::set_raw_load_options(const std::string& bytes) {
  load_options = std::vector(bytes.begin(), bytes.end());
  // The assignment above replaced the buffer, so the pointer must be set again. The size counts
  // bytes, not characters.
  loaded_image.LoadOptions = load_options.data();
  loaded_image.LoadOptionsSize = load_options.size();
}

void simulator::set_table(const EFI_GUID& guid, void* table) {
  // Removing the old entry first keeps one entry for each GUID. A null table therefore only
  // withdraws, and the pool itself is not freed.
  std::erase_if(tables, has_guid(guid));
  if (table) tables.push_back({guid, table});
  // Without spare capacity, a read past the last entry leaves the allocation. The vector may move
  // here, so its address is published afterwards.
  tables.shrink_to_fit();
  system_table.ConfigurationTable = tables.data();
  system_table.NumberOfTableEntries = tables.size();
  ++memory.map_key;
}

void* simulator::table(const EFI_GUID& guid) const {
  const auto entry = std::ranges::find_if(tables, has_guid(guid));
  return entry == tables.end() ? nullptr : entry->VendorTable;
}

bool simulator::is_table(const void* block) const {
  return std::ranges::count(tables, block, &EFI_CONFIGURATION_TABLE::VendorTable) != 0;
}

std::string simulator::table_bytes(const EFI_GUID& guid) const {
  void* block = table(guid);
  // The length comes from the pool's record; at() throws if the table is not a pool.
  return block ? bytes_at(block, memory.pools.at(block).size) : "none";
}

std::vector<std::string> simulator::held() const {
  std::vector<std::string> list;
  for (const auto& [block, details] : memory.pools) {
    if (!is_table(block)) list.push_back("pool of " + std::to_string(details.size));
  }
  for (const region& pages : memory.taken_pages()) list.push_back("pages of " + std::to_string(pages.size));
  list.insert(list.end(), open_files.size(), "file");
  list.insert(list.end(), timers.size(), "event");
  return list;
}

std::string simulator::take_printed() {
  std::string text;
  for (const std::u16string& piece : std::exchange(console_output, {})) {
    for (const char16_t unit : piece) {
      // Works on single UTF-16 units, so a character outside the basic plane prints as two
      // question marks.
      if (unit != '\r') text += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
  }
  return text;
}

EFI_STATUS simulator::enter(const std::string& name) {
  require(!exited, name + " is not called after the exit");
  return calls.enter(name);
}

}  // namespace quarn::sim
