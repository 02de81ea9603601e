/*
 * Records each call by name and decides whether it fails, either by its place among all calls or
 * through a hook for its name.
 */
#include "tests/firmware/calls.h"

#include <algorithm>
#include <iostream>

namespace quarn::sim {

void require(bool kept, std::string_view rule) {
  if (kept) return;
  std::cerr << "broken rule: " << rule << '\n';
  std::abort();
}

void call_log::fail(const std::string& name, EFI_STATUS status, int nth) {
  before(name, [=](int now) { return now == nth ? status : EFI_SUCCESS; });
}

void call_log::fail(const std::string& name, EFI_STATUS status) {
  before(name, [=](int) { return status; });
}

EFI_STATUS call_log::enter(const std::string& name) {
  // The place is looked up before the name is added, so it counts from 0, while a hook's count
  // includes this call and starts at 1.
  const auto failure = failures_.find(names_.size());
  names_.push_back(name);
  if (failure != failures_.end()) return failure->second;
  const auto hook = hooks_.find(name);
  return hook == hooks_.end() ? EFI_SUCCESS : hook->second(count(name));
}

int call_log::count(const std::string& name) const {
  return static_cast<int>(std::ranges::count(names_, name));
}

}  // namespace quarn::sim
