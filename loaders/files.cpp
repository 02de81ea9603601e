#include "loaders/files.h"

#include "load_options.h"
#include "loaders/volume.h"
#include "log.h"
#include "pages.h"
#include "string_routines.h"

namespace quarn {
namespace {

// First the name of the file to open, then room for what GetInfo tells of it.
struct file_info_record {
  EFI_FILE_INFO info;
  file_name name;
};
static_assert(sizeof(file_info_record) == 592);

// The option is found anywhere, also inside a word or behind a NUL, as long as something follows it.
bool skip_past_option(std::u16string_view& text, std::u16string_view option) {
  for (; text.size() > option.size(); text.remove_prefix(1)) {
    if (memcmp(text.data(), option.data(), option.size() * sizeof(char16_t)) == 0) {
      text.remove_prefix(option.size());
      return true;
    }
  }
  return false;
}

// `name` is all zero. What does not fit into it stays in the text.
void take_file_name(std::u16string_view& text, file_name& name) {
  while (!text.empty() && (text.front() == '/' || text.front() == '\\')) text.remove_prefix(1);
  for (size_t length = 0; !text.empty() && length < name.size() - 1; ++length) {
    const char16_t unit = text.front();
    text.remove_prefix(1);
    if (unit == '\0' || unit == '\n' || unit == ' ') break;
    name[length] = unit;
  }
}

EFI_STATUS open_by_name(EFI_FILE_PROTOCOL& volume, file_name& name, open_file& file) {
  for (char16_t& unit : name) {
    if (unit == '/') unit = '\\';
  }
  EFI_FILE_PROTOCOL* opened;
  if (EFI_STATUS status = volume.Open(&volume, &opened, name.data(), EFI_FILE_MODE_READ, 0)) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to open file: %ls\n", utf16_argument(name.data()));
    return status;
  }
  file.reset(opened);
  return EFI_SUCCESS;
}

EFI_STATUS read_exactly(EFI_FILE_PROTOCOL& file, uint64_t destination, uint64_t missing) {
  while (missing > 0) {
    uint64_t count = missing;
    if (EFI_STATUS status = file.Read(&file, &count, at_address(destination))) return status;
    if (count == 0 || count > missing) return EFI_LOAD_ERROR;
    destination += count;
    missing -= count;
  }
  return EFI_SUCCESS;
}

// The files loaded so far.
struct file_block {
  uint64_t soft_limit;
  uint64_t hard_limit;
  pages memory{};
  uint64_t total = 0;

  EFI_STATUS allocate(pages& block, uint64_t size) const {
    if (soft_limit < hard_limit) {
      const EFI_STATUS status = block.allocate_below(size, soft_limit);
      if (status != EFI_OUT_OF_RESOURCES) return status;
    }
    return block.allocate_below(size, hard_limit);
  }

  // Moves to a larger block unless the last granule of the present one has the room.
  EFI_STATUS make_room_for(uint64_t file_size) {
    if (file_size > UINT64_MAX - total) return EFI_OUT_OF_RESOURCES;
    if (total + file_size <= round_up(total, ALLOC_GRANULE)) return EFI_SUCCESS;
    pages larger;
    if (EFI_STATUS status = allocate(larger, total + file_size)) return status;
    if (total > 0) memmove(larger.data(), memory.data(), total);
    memory = std::move(larger);
    return EFI_SUCCESS;
  }
};

EFI_STATUS append_file(file_block& block, file_info_record& record, EFI_HANDLE own_device) {
  open_file volume;
  if (EFI_STATUS status = open_volume_of(record.name, own_device, volume)) return status;
  open_file file;
  if (EFI_STATUS status = open_by_name(*volume, record.name, file)) return status;

  uint64_t record_size = sizeof record;
  if (EFI_STATUS status = file->GetInfo(file.get(), &EFI_FILE_INFO_ID, &record_size, &record)) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to get file info\n");
    return status;
  }
  const uint64_t file_size = record.info.FileSize;
  if (EFI_STATUS status = block.make_room_for(file_size)) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to allocate memory for files\n");
    return status;
  }
  if (EFI_STATUS status = read_exactly(*file, block.memory.address() + block.total, file_size)) {
    log_message(LOG_LEVEL_ERROR "ERROR: Failed to read file\n");
    return status;
  }
  block.total += file_size;
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS load_files_named_on_cmdline(const EFI_LOADED_IMAGE_PROTOCOL& loaded_image,
                                       std::u16string_view option_name, uint64_t soft_limit,
                                       uint64_t hard_limit, void** block_address, uint64_t* block_size) {
  if (!block_address || !block_size) return EFI_INVALID_PARAMETER;

  file_block block{soft_limit, hard_limit};
  std::u16string_view text = load_options_text(loaded_image);
  while (skip_past_option(text, option_name)) {
    file_info_record record{};
    take_file_name(text, record.name);
    if (EFI_STATUS status = append_file(block, record, loaded_image.DeviceHandle)) return status;
  }

  *block_address = block.memory.data();
  *block_size = block.total;
  block.memory.hand_over();
  return block.total == 0 ? EFI_NOT_READY : EFI_SUCCESS;
}

}  // namespace quarn
