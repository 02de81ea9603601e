// The record of what the image asks of the simulated firmware, and the way to make any of it fail.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "uefi/base.h"

namespace quarn::sim {

// Ends the process unless the image kept the rule. That fails a test and a fuzzer alike.
void require(bool kept, std::string_view rule);

class call_log {
 public:
  // Runs ahead of a call, which is its nth of that name, from 1. An error takes the place of the call.
  using hook = std::function<EFI_STATUS(int nth)>;

  void before(const std::string& name, hook hook) { hooks_[name] = std::move(hook); }
  void fail(const std::string& name, EFI_STATUS status, int nth);
  void fail(const std::string& name, EFI_STATUS status);
  // By its place among all calls, from 0.
  void fail_at(size_t index, EFI_STATUS status) { failures_[index] = status; }

  // Every service that has a status begins with this.
  EFI_STATUS enter(const std::string& name);

  int count(const std::string& name) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::map<std::string, hook> hooks_;
  std::map<size_t, EFI_STATUS> failures_;
  std::vector<std::string> names_;
};

}  // namespace quarn::sim
