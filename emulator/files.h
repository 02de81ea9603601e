// Files on the host. Every failure throws.
#pragma once

#include <filesystem>
#include <string>

namespace quarn::emulator {

using std::filesystem::path;

inline const path SOURCE_FOLDER = QUARN_SOURCE_FOLDER;
inline const path BUILD_FOLDER = SOURCE_FOLDER / "build";
inline const path ARM64_PACKAGES = BUILD_FOLDER / "arm64";

std::string read_file(const path& file);
void write_file(const path& file, const std::string& bytes);

// A new temporary folder, removed with all that it holds at the end of its scope.
class scratch_folder {
 public:
  scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  ~scratch_folder();

  const path& get() const { return folder_; }
  path operator/(const path& name) const { return folder_ / name; }

 private:
  path folder_;
};

}  // namespace quarn::emulator
