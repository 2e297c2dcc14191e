// Code on a stack of its own, which can pause anywhere and can be dropped without ever finishing.
#pragma once

#include <cstdint>
#include <functional>

namespace foyer::test {

class Fiber {
 public:
  explicit Fiber(std::function<void()> code);
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;
  /// Runs no destructor of what is still on the stack, just as a power cut would not.
  ~Fiber();

  /// From outside: runs the code until it pauses or finishes.
  void Resume();
  /// From inside.
  void Pause();
  bool Finished() const { return finished_; }

 private:
  [[noreturn]] static void Main(Fiber* fiber);
  [[noreturn]] void Leave();

  std::function<void()> code_;
  uint8_t* stack_;
  void* inside_;
  void* outside_ = nullptr;
  const void* outsideStack_ = nullptr;
  size_t outsideStackSize_ = 0;
  bool dropped_ = false;
  bool finished_ = false;
};

}  // namespace foyer::test
