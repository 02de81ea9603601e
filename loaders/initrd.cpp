#include "loaders/initrd.h"

#include "loaders/files.h"
#include "loaders/measurement.h"
#include "log.h"
#include "pages.h"
#include "pool.h"
#include "stub_options.h"
#include "uefi/file.h"

namespace quarn {
namespace {

using namespace std::string_view_literals;

constexpr struct [[gnu::packed]] {
  EFI_DEVICE_PATH_PROTOCOL vendor_node{MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP, 20};
  EFI_GUID vendor = QUARN_EFI_INITRD_MEDIA_GUID;
  EFI_DEVICE_PATH_PROTOCOL end_node{END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4};
} initrd_vendor_media_path;
static_assert(sizeof initrd_vendor_media_path == 24);

struct ramdisk {
  bool loaded = false;
  pages memory;
  uint64_t size = 0;  // A provider may deliver less than the room it asked for.
};

EFI_STATUS load_from_provider(EFI_LOAD_FILE2_PROTOCOL& provider, const EFI_DEVICE_PATH_PROTOCOL* path,
                              uint64_t limit, ramdisk& initrd) {
  uint64_t size = 0;
  if (provider.LoadFile(&provider, path, false, &size, nullptr) != EFI_BUFFER_TOO_SMALL)
    return EFI_LOAD_ERROR;
  if (EFI_STATUS status = initrd.memory.allocate_below(size, limit)) return status;
  if (provider.LoadFile(&provider, path, false, &size, initrd.memory.data()) != EFI_SUCCESS)
    return EFI_LOAD_ERROR;
  if (size > initrd.memory.size()) return EFI_LOAD_ERROR;

  initrd.loaded = true;
  initrd.size = size;
  log_message(LOG_LEVEL_INFO "Loaded initrd from QUARN_EFI_INITRD_MEDIA_GUID device path\n");
  return EFI_SUCCESS;
}

// No file named, or no file system to read it from, is a success with nothing loaded.
EFI_STATUS load_from_files(const EFI_LOADED_IMAGE_PROTOCOL* loaded_image, uint64_t soft_limit,
                           uint64_t hard_limit, ramdisk& initrd) {
  if (!loaded_image) return EFI_SUCCESS;
  void* block;
  const EFI_STATUS status =
      load_files_named_on_cmdline(*loaded_image, u"initrd="sv, soft_limit, hard_limit, &block, &initrd.size);
  if (status == EFI_NOT_READY || status == EFI_UNSUPPORTED) return EFI_SUCCESS;
  if (status != EFI_SUCCESS) return status;

  initrd.loaded = true;
  initrd.memory.reset(initrd.size, address_of(block));
  log_message(LOG_LEVEL_INFO "Loaded initrd from command line option\n");
  return EFI_SUCCESS;
}

EFI_STATUS load_from_either(const EFI_LOADED_IMAGE_PROTOCOL* loaded_image, uint64_t soft_limit,
                            uint64_t hard_limit, ramdisk& initrd) {
  const EFI_DEVICE_PATH_PROTOCOL* path = &initrd_vendor_media_path.vendor_node;
  EFI_LOAD_FILE2_PROTOCOL* provider;
  EFI_STATUS status = locate_protocol_on_path(path, provider);
  const bool has_provider = status == EFI_SUCCESS;
  if (has_provider) status = load_from_provider(*provider, path, hard_limit, initrd);
  if (status != EFI_NOT_FOUND) return status;

  const EFI_STATUS files_status = load_from_files(loaded_image, soft_limit, hard_limit, initrd);
  // A provider's initrd that found no pages is a failure, unless files have taken its place.
  return has_provider && !initrd.loaded ? status : files_status;
}

EFI_STATUS measure_and_publish(ramdisk& initrd, initrd_table_record** record_out) {
  if (initrd.size != 0 &&
      measure_data_into_pcr(initrd.memory.data(), initrd.size, MEASURED_EVENT_INITRD) == EFI_SUCCESS) {
    log_message(LOG_LEVEL_INFO "Measured initrd data into PCR 9\n");
  }

  pool<initrd_table_record> record;
  if (EFI_STATUS status = record.allocate(EfiLoaderData)) return status;
  *record = {.initrd_base = initrd.memory.address(), .initrd_size = initrd.size};
  if (EFI_STATUS status = install_table(QUARN_EFI_INITRD_MEDIA_GUID, record.get())) return status;
  if (record_out) *record_out = record.get();
  record.hand_over();
  initrd.memory.hand_over();
  return EFI_SUCCESS;
}

EFI_STATUS load_and_publish(const EFI_LOADED_IMAGE_PROTOCOL* loaded_image, uint64_t soft_limit,
                            uint64_t hard_limit, initrd_table_record** record_out) {
  ramdisk initrd;
  if (EFI_STATUS status = load_from_either(loaded_image, soft_limit, hard_limit, initrd)) return status;
  return initrd.loaded ? measure_and_publish(initrd, record_out) : EFI_SUCCESS;
}

}  // namespace

EFI_STATUS load_initial_ramdisk(const EFI_LOADED_IMAGE_PROTOCOL* loaded_image, uint64_t soft_limit,
                                uint64_t hard_limit, initrd_table_record** record_out) {
  if (opt_noinitrd) return EFI_SUCCESS;
  const EFI_STATUS status = load_and_publish(loaded_image, soft_limit, hard_limit, record_out);
  if (status != EFI_SUCCESS) log_message(LOG_LEVEL_ERROR "ERROR: Failed to load initrd: 0x%lx\n", status);
  return status;
}

}  // namespace quarn
