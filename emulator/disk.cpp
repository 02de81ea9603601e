#include "emulator/disk.h"

#include "emulator/process.h"

namespace quarn::emulator {
namespace {

constexpr uint32_t SECTOR = 512;
constexpr uint32_t FIRST_SECTOR = 2048;
constexpr uint32_t SPARE_SECTORS = 128 * 1024;  // Enough clusters to count as FAT32.

std::string master_boot_record(uint32_t partition_sectors) {
  constexpr size_t ENTRY = 446;
  std::string record(SECTOR, '\0');
  record[ENTRY + 4] = '\xEF';  // EFI system partition.
  for (int i = 0; i < 4; ++i) {
    record[ENTRY + 8 + i] = static_cast<char>(FIRST_SECTOR >> (8 * i));
    record[ENTRY + 12 + i] = static_cast<char>(partition_sectors >> (8 * i));
  }
  return record.replace(510, 2, "\x55\xAA");
}

}  // namespace

void make_fat_disk(const path& disk, const file_set& files) {
  const scratch_folder contents;
  uint32_t sectors = SPARE_SECTORS;
  for (const auto& [name, bytes] : files) {
    create_directories((contents / name).parent_path());
    write_file(contents / name, bytes);
    sectors += bytes.size() / SECTOR * 9 / 8;
  }
  write_file(disk, master_boot_record(sectors));
  resize_file(disk, uint64_t{FIRST_SECTOR + sectors} * SECTOR);

  const std::string partition = disk.string() + "@@" + std::to_string(FIRST_SECTOR * SECTOR);
  run({"mformat", "-i", partition, "-F", "-T", std::to_string(sectors), "::"});
  for (const auto& entry : std::filesystem::directory_iterator(contents.get())) {
    run({"mcopy", "-i", partition, "-s", entry.path(), "::"});
  }
}

}  // namespace quarn::emulator
