#pragma once

#include <utility>

namespace quarn {

// Holds one thing that the firmware gave out, or nothing, and gives it back at the end of its scope.
// `release` passes over null. Entering the kernel ends no scope: whatever is held at that moment stays
// allocated.
template <typename T, auto release>
class owner {
 public:
  owner() = default;
  explicit owner(T* held) : held_(held) {}
  owner(owner&& other) noexcept : held_(other.hand_over()) {}
  owner& operator=(owner&& other) noexcept {
    reset(other.hand_over());
    return *this;
  }
  ~owner() { release(held_); }

  void reset(T* held) { release(std::exchange(held_, held)); }
  // From here on somebody else releases it, or nobody does.
  T* hand_over() { return std::exchange(held_, nullptr); }

  T* get() const { return held_; }
  T* operator->() const { return held_; }
  T& operator*() const { return *held_; }
  explicit operator bool() const { return held_ != nullptr; }

 private:
  T* held_ = nullptr;
};

}  // namespace quarn
