#include "emulator/files.h"

#include <fstream>

namespace quarn::emulator {

std::string read_file(const path& file) {
  std::error_code error;
  const uintmax_t size = file_size(file, error);
  if (error) throw std::system_error(error, file);
  std::string bytes(size, '\0');
  if (!std::ifstream(file, std::ios::binary).read(bytes.data(), std::ssize(bytes))) {
    throw std::system_error(errno, std::generic_category(), file);
  }
  return bytes;
}

void write_file(const path& file, const std::string& bytes) {
  std::ofstream stream(file, std::ios::binary);
  if (!(stream << bytes << std::flush)) throw std::system_error(errno, std::generic_category(), file);
}

scratch_folder::scratch_folder() {
  std::string name = std::filesystem::temp_directory_path() / "quarn-XXXXXX";
  if (!mkdtemp(name.data())) throw std::system_error(errno, std::generic_category(), name);
  folder_ = name;
}

scratch_folder::~scratch_folder() {
  std::error_code ignored;
  remove_all(folder_, ignored);
}

}  // namespace quarn::emulator
