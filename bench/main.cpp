// Packs two stand-in kernels, boots them under QEMU's instruction counting beside a bare image, and prints
// the costs.
#include <future>
#include <iomanip>
#include <iostream>

#include "emulator/machine.h"

namespace quarn::emulator {
namespace {

// Real AArch64 code and data, of a library that is large enough.
const path FILLER = ARM64_PACKAGES / "usr/lib/aarch64-linux-gnu/libLLVM.so.19.1";
constexpr size_t FILLER_OFFSET = 0xD00000;

constexpr uint64_t INSTRUCTIONS_PER_TICK = 16;

struct boot_cost {
  uint64_t instructions, pages_at_the_end, most_pages, pools;
};

struct costs {
  uint64_t kernel_size, payload, zstd_payload, image_size;
  boot_cost image, bare;
};

// `folder` holds a packed kernel.
boot_cost measure_boot(const scratch_folder& folder, const path& code) {
  run({SOURCE_FOLDER / "scripts/link-image", folder.get(), code, BUILD_FOLDER / "bench/libprobe.a",
       "--wrap=compressed_image_entry"});
  const boot_result result = boot({.image = folder / "image.efi",
                                   .qemu_options = {"-icount", "shift=0,sleep=off"},
                                   .time_limit = std::chrono::minutes(10)});
  const size_t line = result.console.find("\nrecord: ");
  if (line == std::string::npos) throw std::runtime_error(result.qemu_command + '\n' + result.console);
  std::string label;
  boot_cost cost;
  std::istringstream(result.console.substr(line)) >> label >> cost.instructions >> cost.pages_at_the_end >>
      cost.most_pages >> cost.pools;
  cost.instructions *= INSTRUCTIONS_PER_TICK;
  return cost;
}

costs measure(const std::string& head_name, size_t filler_size) {
  const scratch_folder folder;
  std::string kernel = read_file(BUILD_FOLDER / "bench" / head_name);
  costs costs{};
  kernel.copy(reinterpret_cast<char*>(&costs.kernel_size), sizeof costs.kernel_size, 0x10);
  kernel += read_file(FILLER).substr(FILLER_OFFSET, filler_size);
  write_file(folder / "kernel", kernel);
  kernel.resize(costs.kernel_size);
  write_file(folder / "padded", kernel);

  auto zstd = std::async(std::launch::async,
                         [&] { return run({"sh", "-c", "cat padded | zstd --ultra -22"}, folder.get()); });
  run({BUILD_FOLDER / "packer", "kernel", "."}, folder.get());
  run({SOURCE_FOLDER / "scripts/link-image", folder.get()});
  costs.payload = file_size(folder / "payload.zst");
  costs.image_size = file_size(folder / "image.efi");
  costs.image = measure_boot(folder, BUILD_FOLDER / "libboot.a");
  costs.bare = measure_boot(folder, BUILD_FOLDER / "bench/libbare.a");
  costs.zstd_payload = zstd.get().size();
  return costs;
}

void print(const costs& large, const costs& small) {
  const auto row = [&](const char* name, auto figure) {
    std::cout << std::left << std::setw(48) << name << std::right << std::fixed << std::setprecision(4)
              << std::setw(12) << figure(large) << std::setw(12) << figure(small) << '\n';
  };
  using of = const costs&;
  row("kernel in memory, bytes", [](of c) { return c.kernel_size; });
  row("guest instructions, entry to entry", [](of c) { return c.image.instructions; });
  row("  of the bare image", [](of c) { return c.bare.instructions; });
  row("  ratio", [](of c) { return double(c.image.instructions) / double(c.bare.instructions); });
  row("payload, bytes", [](of c) { return c.payload; });
  row("  of zstd --ultra -22", [](of c) { return c.zstd_payload; });
  row("bytes in the file beside the payload", [](of c) { return c.image_size - c.payload; });
  row("pages beside the kernel's at the most, bytes",
      [](of c) { return c.image.most_pages - c.kernel_size; });
  row("  at the kernel's entry", [](of c) { return c.image.pages_at_the_end - c.kernel_size; });
  row("  of the bare image", [](of c) { return c.bare.most_pages - c.kernel_size; });
  row("all pools together, bytes", [](of c) { return c.image.pools; });
}

}  // namespace
}  // namespace quarn::emulator

int main() try {
  using namespace quarn::emulator;
  std::cerr << "bench: packing and booting; this takes about two minutes\n";
  auto small = std::async(std::launch::async, measure, "small.bin", 8 << 20);
  const costs large = measure("large.bin", 80 << 20);
  print(large, small.get());
  return 0;
} catch (const std::exception& error) {
  std::cerr << "bench: " << error.what() << '\n';
  return 1;
}
