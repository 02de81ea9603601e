// packer KERNEL FOLDER [LEVEL]
//
// Checks a kernel file and writes into FOLDER what image/container.S includes: payload.zst and
// kernel_sizes.h.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>

#include "pack/compress.h"
#include "pack/kernel_file.h"

namespace quarn::pack {
namespace {

// Its text names the culprit and what is wrong with it.
struct failure : std::runtime_error {
  failure(const std::string& culprit, const std::string& reason) : runtime_error(culprit + ": " + reason) {}
};

int parse_level(const std::string& text) {
  int level = 0;
  const char* end = text.data() + text.size();
  if (std::from_chars(text.data(), end, level).ptr != end || level < 1 || level > BEST_LEVEL) {
    throw failure("LEVEL=" + text, "not a number from 1 to " + std::to_string(BEST_LEVEL));
  }
  return level;
}

// Stops soon after the longest file that can be a kernel.
std::vector<uint8_t> read_kernel(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes;
  std::vector<char> chunk(1 << 20);
  while (file && bytes.size() <= UINT32_MAX) {
    file.read(chunk.data(), std::ssize(chunk));
    bytes.insert(bytes.end(), chunk.data(), chunk.data() + file.gcount());
  }
  if (file.fail() && !file.eof()) throw failure(path, std::strerror(errno));
  return bytes;
}

void write_file(const std::string& path, const auto& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  file.close();
  if (!file) throw failure(path, std::strerror(errno));
}

// A percentage on the terminal, once the work has taken more than a moment. It leaves no trace.
class progress_line {
 public:
  explicit progress_line(uint64_t total) : total_(total) {}
  ~progress_line() {
    if (shown_) std::cerr << "\r\033[K";
  }

  void update(uint64_t done) {
    if (std::chrono::steady_clock::now() < show_from_ || !isatty(STDERR_FILENO)) return;
    std::cerr << "\rpacking: " + std::to_string(done * 100 / total_) + "%";
    shown_ = true;
  }

 private:
  uint64_t total_;
  std::chrono::steady_clock::time_point show_from_ =
      std::chrono::steady_clock::now() + std::chrono::seconds(1);
  bool shown_ = false;
};

void pack(const std::string& kernel_path, const std::string& folder, int level) {
  const std::vector<uint8_t> kernel = read_kernel(kernel_path);
  const auto sizes = check_kernel_file(kernel);
  if (!sizes) throw failure(kernel_path, sizes.error());

  progress_line progress(sizes->in_memory);
  const auto frame = compress(kernel, sizes->in_memory, level, [&](uint64_t done) { progress.update(done); });
  if (!frame) throw failure(kernel_path, frame.error());

  write_file(folder + "/payload.zst", *frame);
  write_file(folder + "/kernel_sizes.h", "#define KERNEL_SIZE " + std::to_string(sizes->in_memory) +
                                             "\n#define KERNEL_CODE_SIZE " + std::to_string(sizes->code) +
                                             "\n");
}

}  // namespace
}  // namespace quarn::pack

int main(int argc, char** argv) try {
  using namespace quarn::pack;
  if (argc != 3 && argc != 4) throw failure("usage", "packer KERNEL FOLDER [LEVEL]");
  pack(argv[1], argv[2], argc == 4 ? parse_level(argv[3]) : BEST_LEVEL);
  return 0;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
