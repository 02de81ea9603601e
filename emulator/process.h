// Other programs, started without a shell.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "emulator/files.h"

namespace quarn::emulator {

using command = std::vector<std::string>;

// As one would type it.
std::string spell(const command& words);

// A running program, with its input and both its outputs connected to us. It is killed at the end of its
// scope, and also when we are.
class process {
 public:
  using time_point = std::chrono::steady_clock::time_point;

  process(const command& words, const path& folder);
  process(const process&) = delete;
  ~process();

  void send(const std::string& text) const;

  // The next piece of output: empty at its end, and nothing once the deadline has passed.
  std::optional<std::string> receive(time_point deadline) const;

  // The exit status, or -1 if a signal ended it.
  int wait();

 private:
  int pid_;
  int channel_;
};

struct run_result {
  int status;
  std::string output;
};

// Runs a program to its end.
run_result try_run(const command& words, const path& folder = ".");

// The same, returning the output. Throws unless the program succeeds.
std::string run(const command& words, const path& folder = ".");

}  // namespace quarn::emulator
