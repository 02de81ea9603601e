/*
 * Implements the boot and runtime services as plain functions that act on the one current
 * simulator. A boot service that returns a status passes through simulator::enter, which refuses
 * calls after the exit and may hand back a failure; runtime services go to the call log directly,
 * because they outlive the exit. Misuse by the image ends in a failed require, while conditions
 * that it should handle come back as a status. connect_services puts the functions into the tables
 * through which the image reaches them.
 */
#include "tests/firmware/services.h"

#include <algorithm>
#include <cstring>

#include "tests/firmware/devices.h"

namespace quarn::sim {
namespace {

// The result follows the order in which handles were added. Its pointers stay valid when more are
// added, since a deque does not move its elements on push_back.
std::vector<EFI_HANDLE> handles_with(const EFI_GUID& guid) {
  std::vector<EFI_HANDLE> found;
  for (firmware_handle& handle : current().handles) {
    if (handle.protocols.contains(bytes_of(guid))) found.push_back(&handle);
  }
  return found;
}

// Memory.

EFI_STATUS AllocatePages(EFI_ALLOCATE_TYPE how, EFI_MEMORY_TYPE type, uint64_t pages, uint64_t* address) {
  // __func__ is the name that the call is entered under, so a function here has to keep the name
  // of its service.
  if (EFI_STATUS status = current().enter(__func__)) return status;
  return current().memory.allocate_pages(how, type, pages, *address);
}

EFI_STATUS FreePages(uint64_t address, uint64_t pages) {
  // The check applies only when a test has added the protection device, because find needs one to
  // exist. It comes before the release, while the pages still belong to the image.
  if (!handles_with(memory_protection::guid).empty()) {
    const auto& protection = current().find<memory_protection>();
    require(protection.of(address, pages * EFI_PAGE_SIZE) == protection.initial,
            "pages are freed with the attributes that they were given with");
  }
  // The release precedes enter, so the pages are gone even if a failure is returned.
  current().memory.free_pages(address, pages);
  return current().enter(__func__);
}

EFI_STATUS GetMemoryMap(uint64_t* size, EFI_MEMORY_DESCRIPTOR* map, uint64_t* key, uint64_t* descriptor_size,
                        uint32_t* descriptor_version) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  *descriptor_size = DESCRIPTOR_SIZE;
  *descriptor_version = DESCRIPTOR_VERSION;
  // The descriptor size and version are already written here, so a first call with too small a
  // buffer still learns them. The key is given only along with a complete map. The initial three
  // regions need 3 * 56 = 168 bytes.
  if (EFI_STATUS status = deliver(current().memory.descriptors(), size, map)) return status;
  *key = current().memory.map_key;
  return EFI_SUCCESS;
}

EFI_STATUS AllocatePool(EFI_MEMORY_TYPE type, uint64_t size, void** block) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  *block = current().memory.allocate_pool(type, size);
  // A null block means that the size was larger than the whole simulated RAM.
  return *block ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS FreePool(void* block) {
  // Freeing an installed table's pool would leave the configuration table pointing at released
  // memory.
  require(!current().is_table(block), "a table is withdrawn before it is freed");
  current().memory.free_pool(block);
  return current().enter(__func__);
}

// With no status to return, this cannot be made to fail, so it checks for the exit itself instead
// of calling enter.
void CopyMem(void* destination, const void* source, uint64_t length) {
  require(!current().exited, "CopyMem is not called after the exit");
  // A length of zero may come with null pointers, which memmove must not be given. Overlapping
  // ranges are allowed.
  if (length != 0) std::memmove(destination, source, length);
}

void SetMem(void* buffer, uint64_t length, uint8_t value) {
  require(!current().exited, "SetMem is not called after the exit");
  std::memset(buffer, value, length);
}

// The console, and waiting for it.

const auto KEY_EVENT = at_address<firmware_event>(0x100);
// Events are only compared and used as map keys, never dereferenced, so two distinct made-up
// addresses are enough.
const auto TIMER_EVENT = at_address<firmware_event>(0x200);

// Raising the map key means that text printed between GetMemoryMap and ExitBootServices makes the
// exit fail with a stale key.
EFI_STATUS OutputString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* self, const char16_t* text) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  require(self == current().system_table.ConOut, "OutputString is given its own protocol");
  current().console_output.emplace_back(text);
  ++current().memory.map_key;  // A console may allocate.
  return EFI_SUCCESS;
}

EFI_STATUS ReadKeyStroke(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* self, EFI_INPUT_KEY* key) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  require(self == current().system_table.ConIn, "ReadKeyStroke is given its own protocol");
  // Taking the key clears it, so a second read without a new press finds nothing.
  if (!std::exchange(current().key_pressed, false)) return EFI_NOT_READY;
  *key = {0, u'k'};
  return EFI_SUCCESS;
}

EFI_STATUS CreateEvent(uint32_t type, uint64_t /*priority*/, void* notify, void* /*context*/,
                       EFI_EVENT* event) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  require(type == 0x80000000 && !notify && current().timers.empty(), "the only event is one plain timer");
  // The event is handed out and registered in one step. Zero marks a timer that is not set yet,
  // which WaitForEvent does not accept.
  current().timers[*event = TIMER_EVENT] = 0;
  return EFI_SUCCESS;
}

EFI_STATUS SetTimer(EFI_EVENT event, EFI_TIMER_DELAY type, uint64_t units_of_100ns) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  require(type == 2, "a timer is relative");
  // An event that is not open makes at() throw.
  current().timers.at(event) = units_of_100ns;
  return EFI_SUCCESS;
}

// Returns at once and only advances the simulated clock. A pressed key wins over the timer
// wherever the two stand in the list.
EFI_STATUS WaitForEvent(uint64_t count, const EFI_EVENT* events, uint64_t* index) {
  simulator& firmware = current();
  if (EFI_STATUS status = firmware.enter(__func__)) return status;
  *index = std::find(events, events + count, firmware.key_pressed ? KEY_EVENT : TIMER_EVENT) - events;
  // If the event that would fire is not in the list, find gives the end and the index equals
  // count. A timer must be set even when a key is waiting.
  require(*index < count && firmware.timers.at(TIMER_EVENT) != 0, "a wait comes to an end");
  // Ten units of 100 ns make a microsecond: a timer of 50,000,000 adds 5,000,000, or five seconds.
  if (!firmware.key_pressed) firmware.microseconds_waited += firmware.timers[TIMER_EVENT] / 10;
  return EFI_SUCCESS;
}

EFI_STATUS CloseEvent(EFI_EVENT event) {
  // Erasing comes before enter, so the event is closed even when the call is made to fail. A
  // second close erases nothing and is caught.
  require(current().timers.erase(event) == 1, "only an open event is closed");
  return current().enter(__func__);
}

EFI_STATUS Stall(uint64_t microseconds) {
  current().microseconds_waited += microseconds;
  return current().enter(__func__);
}

// Handles and protocols.

EFI_STATUS HandleProtocol(EFI_HANDLE handle, const EFI_GUID* guid, void** protocol) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  // The handle is compared by address with the known ones before it is dereferenced, so a stray
  // pointer is reported and not followed.
  require(std::ranges::any_of(current().handles, [=](auto& known) { return &known == handle; }),
          "a handle comes from the firmware");
  if (!handle->protocols.contains(bytes_of(*guid))) return EFI_UNSUPPORTED;
  *protocol = handle->protocols[bytes_of(*guid)];
  return EFI_SUCCESS;
}

EFI_STATUS LocateProtocol(const EFI_GUID* guid, void* registration, void** protocol) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  require(!registration, "no registration key is given");
  const auto found = handles_with(*guid);
  // When several handles carry the protocol, the one added first is used below.
  if (found.empty()) return EFI_NOT_FOUND;
  *protocol = found.front()->protocols[bytes_of(*guid)];
  return EFI_SUCCESS;
}

EFI_STATUS LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE how, const EFI_GUID* guid, void* key, uint64_t* count,
                              EFI_HANDLE** handles) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  require(how == 2 && !key, "handles are located by protocol");
  const auto found = handles_with(*guid);
  // The handles found are copied, 8 bytes each, into a pool that the image must free. Until then
  // simulator::held lists it, and making it has raised the map key.
  if (found.empty()) return EFI_NOT_FOUND;
  *count = found.size();
  *handles = static_cast<EFI_HANDLE*>(current().memory.pool_with(bytes_at(found.data(), 8 * found.size())));
  return EFI_SUCCESS;
}

EFI_STATUS LocateDevicePath(const EFI_GUID* guid, const EFI_DEVICE_PATH_PROTOCOL** path, EFI_HANDLE* handle) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  require(*path != nullptr, "a device path is not null");
  const auto* bytes = reinterpret_cast<const char*>(*path);
  for (EFI_HANDLE candidate : handles_with(*guid)) {
    const std::string& prefix = candidate->device_path;
    // Handles without a device path are skipped, since an empty prefix would match everything. The
    // first match is taken, and the path then moves past it: after the 11 bytes of the named
    // volume's node it points at the file's node.
    if (prefix.empty() || std::mismatch(prefix.begin(), prefix.end(), bytes).first != prefix.end()) continue;
    *path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(bytes + prefix.size());
    *handle = candidate;
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS DisconnectController(EFI_HANDLE controller, EFI_HANDLE driver, EFI_HANDLE child) {
  if (EFI_STATUS status = current().enter(__func__)) return status;
  require(!driver && !child, "all drivers are disconnected at once");
  current().disconnected.push_back(controller);
  // Any map fetched before the disconnection is now stale, so the image has to fetch another
  // before it exits.
  ++current().memory.map_key;
  return EFI_SUCCESS;
}

// Tables, and the exit.

EFI_STATUS InstallConfigurationTable(const EFI_GUID* guid, void* table) {
  require(table ? current().memory.pools.contains(table) : current().table(*guid) != nullptr,
          "a table is a pool, and only an installed one is withdrawn");
  const EFI_STATUS status = current().enter(__func__);
  // Withdrawing takes effect even when a failure is returned; installing needs success, so after a
  // failure the image still has the pool to free.
  if (status == EFI_SUCCESS || !table) current().set_table(*guid, table);
  return status;
}

EFI_STATUS ExitBootServices(EFI_HANDLE image, uint64_t map_key) {
  simulator& firmware = current();
  if (EFI_STATUS status = firmware.enter(__func__)) return status;
  require(image == firmware.image_handle, "the image leaves under its own handle");
  // A stale key changes nothing, so the image can fetch the map again and retry.
  if (map_key != firmware.memory.map_key) return EFI_INVALID_PARAMETER;
  // From here on enter refuses boot services, and the cleared pointers expose code that still goes
  // through the system table.
  firmware.exited = true;
  firmware.system_table.BootServices = nullptr;
  firmware.system_table.ConIn = nullptr;
  firmware.system_table.ConOut = nullptr;
  return EFI_SUCCESS;
}

// Runtime services.

EFI_STATUS SetVirtualAddressMap(uint64_t size, uint64_t descriptor_size, uint32_t descriptor_version,
                                EFI_MEMORY_DESCRIPTOR* map) {
  // simulator::enter would refuse this call, as it comes after the exit, so the call log is used
  // directly below.
  require(current().exited && current().calls.count(__func__) == 0,
          "the virtual map is set once, after the exit");
  require(descriptor_size == DESCRIPTOR_SIZE && descriptor_version == DESCRIPTOR_VERSION,
          "the virtual map has the firmware's descriptors");
  if (EFI_STATUS status = current().calls.enter(__func__)) return status;
  current().virtual_map = bytes_at(map, size);
  return EFI_SUCCESS;
}

EFI_STATUS GetVariable(const char16_t* name, const EFI_GUID* vendor, uint32_t* attributes, uint64_t* size,
                       void* data) {
  if (EFI_STATUS status = current().calls.enter(__func__)) return status;
  const auto found = current().variables.find(simulator::variable_key(*vendor, name));
  if (found == current().variables.end()) return EFI_NOT_FOUND;
  // The attributes are optional, and are written even if the buffer then proves too small for the
  // value.
  if (attributes) *attributes = found->second.attributes;
  return deliver(found->second.value, size, data);
}

// Deletes the variable, which is what zero attributes and zero size ask for. Deleting one that
// does not exist gives EFI_NOT_FOUND.
EFI_STATUS SetVariable(const char16_t* name, const EFI_GUID* vendor, uint32_t attributes, uint64_t size,
                       const void* /*data*/) {
  if (EFI_STATUS status = current().calls.enter(__func__)) return status;
  require(attributes == 0 && size == 0, "a variable is only ever deleted");
  return current().variables.erase(simulator::variable_key(*vendor, name)) == 1 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

}  // namespace

EFI_STATUS deliver(const std::string& bytes, uint64_t* size, void* buffer) {
  // The size always becomes the full length, and the old value is the capacity to compare with.
  // For 168 bytes and a capacity of 100, the caller gets 168 and nothing is copied.
  if (std::exchange(*size, bytes.size()) < bytes.size()) return EFI_BUFFER_TOO_SMALL;
  std::ranges::copy(bytes, static_cast<char*>(buffer));
  return EFI_SUCCESS;
}

void connect_services(EFI_SYSTEM_TABLE& table) {
// Names the member after the function. C++ wants such initializers in the order in which the
// members are declared, so the lists below must keep that order.
#define SERVICE(name) .name = name
  static EFI_SIMPLE_TEXT_INPUT_PROTOCOL input{SERVICE(ReadKeyStroke), .WaitForKey = KEY_EVENT};
  static EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL output{SERVICE(OutputString)};
  // The tables are static because the system table keeps pointers to them. These two are filled
  // again on each call, which undoes replacements made by an earlier test.
  static EFI_RUNTIME_SERVICES runtime;
  static EFI_BOOT_SERVICES boot;
  runtime = {SERVICE(SetVirtualAddressMap), SERVICE(GetVariable), SERVICE(SetVariable)};
  boot = {SERVICE(AllocatePages),
          SERVICE(FreePages),
          SERVICE(GetMemoryMap),
          SERVICE(AllocatePool),
          SERVICE(FreePool),
          SERVICE(CreateEvent),
          SERVICE(SetTimer),
          SERVICE(WaitForEvent),
          SERVICE(CloseEvent),
          SERVICE(HandleProtocol),
          SERVICE(LocateDevicePath),
          SERVICE(InstallConfigurationTable),
          SERVICE(ExitBootServices),
          SERVICE(Stall),
          SERVICE(DisconnectController),
          SERVICE(LocateHandleBuffer),
          SERVICE(LocateProtocol),
          SERVICE(CopyMem),
          SERVICE(SetMem)};
#undef SERVICE
  // Assigning the whole table also restores the pointers that ExitBootServices cleared.
  table = {.ConIn = &input, .ConOut = &output, .RuntimeServices = &runtime, .BootServices = &boot};
}

}  // namespace quarn::sim
