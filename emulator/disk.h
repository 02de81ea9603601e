#pragma once

#include <map>

#include "emulator/files.h"

namespace quarn::emulator {

// Contents by name. A name may have folders, separated by '/'.
using file_set = std::map<std::string, std::string>;

// Makes a disk image with one FAT partition that holds the files.
void make_fat_disk(const path& disk, const file_set& files);

}  // namespace quarn::emulator
