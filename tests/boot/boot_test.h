// What every test on real firmware needs.
#pragma once

#include <gmock/gmock.h>

#include "emulator/machine.h"
#include "tests/firmware/bytes.h"

namespace quarn::emulator {

using namespace std::string_literals;
using testing::HasSubstr;
using testing::Not;

inline const path DEMO_KERNEL = BUILD_FOLDER / "demo/kernel";
inline const path DEMO_IMAGE = BUILD_FOLDER / "tests/demo.efi";
inline const command RANDOM_DEVICE{"-device", "virtio-rng-pci"};

// Remembers its boots, and shows their command lines and consoles if the test fails.
class Boot : public testing::Test {
 protected:
  // The image is the demo kernel's unless the machine names another.
  void start(machine machine, ending expected) {
    if (machine.image.empty()) machine.image = DEMO_IMAGE;
    const boot_result result = emulator::boot(machine);
    console_ = result.console;
    history_ += "\n$ " + result.qemu_command + '\n' + result.console;
    EXPECT_EQ(result.how, expected);
  }

  // Expects the demo kernel to arrive whole and to finish its report.
  void boot(const machine& machine) {
    start(machine, ending::powered_off);
    EXPECT_EQ(reported("own bytes"), "intact");
    EXPECT_EQ(reported("zero tail"), "intact");
    EXPECT_THAT(reported("registers"), testing::EndsWith(", x1 0x0, x2 0x0, x3 0x0"));
    EXPECT_EQ(reported("memory map table"), "agrees with /chosen");
    EXPECT_EQ(reported("memory reservation table"), "empty");
    EXPECT_TRUE(shows("\nend of report\n"));
  }

  bool shows(const std::string& text) const { return console_.contains(text); }

  // The rest of each line that begins with `name` and a colon.
  std::vector<std::string> all_reported(const std::string& name) const {
    std::vector<std::string> values;
    std::istringstream lines(console_);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with(name + ": ")) values.push_back(line.substr(name.size() + 2));
    }
    return values;
  }

  std::string reported(const std::string& name) const {
    const auto values = all_reported(name);
    return values.empty() ? "not reported" : values.front();
  }

  // What a shell command prints when it is fed `input`.
  std::string through(const std::string& program, const std::string& input) const {
    write_file(folder / "input", input);
    return run({"sh", "-c", "<input " + program}, folder.get());
  }

  void TearDown() override {
    if (HasFailure()) std::cout << history_ << '\n';
  }

  scratch_folder folder;

 private:
  std::string console_;
  std::string history_;
};

// The first hexadecimal number behind `lead`.
inline uint64_t number_after(const std::string& lead, const std::string& text) {
  return std::stoull(text.substr(text.find(lead + "0x")).substr(lead.size()), nullptr, 16);
}

}  // namespace quarn::emulator
