// Runs firmware code, and decides when the test has its turn again.
#pragma once

#include <memory>

#include "tests/firmware/Common.h"
#include "tests/firmware/kernel/Fiber.h"
#include "tests/firmware/kernel/RunState.h"

namespace foyer::test {

/// Virtual time counts 100 ns, like UEFI timers.
inline constexpr uint64_t Microsecond = 10;
inline constexpr uint64_t Millisecond = 1000 * Microsecond;
inline constexpr uint64_t Second = 1000 * Millisecond;

/// Runs on the firmware's own stack each time it goes idle, for a test that wants to know where the code waits.
inline void (*gIdleProbe)() = nullptr;

class Runner {
 public:
  RunState State = RunState::Off;
  EFI_RESET_TYPE ResetType = EfiResetCold;

  // From the test's side.
  /// Puts the code on top of whatever is paused, and runs it until it is idle.
  void Start(std::function<void()> code);
  /// Lets the topmost code, if there is any, run until it is idle once more.
  void Settle();
  /// Runs until that time and, unless busy code is to be stopped too, on to the next idle moment.
  void RunUntil(uint64_t time, bool stopBusyCode);
  bool HasEnded() const;
  bool IsInside() const { return inside_; }

  // From the firmware's side.
  void NoteEmptyPoll();
  void NoteInput() { emptyPolls_ = 0; }
  /// A place where code that has polled for long enough is paused.
  void PauseIfIdle();
  /// Called whenever time has passed.
  void CheckTime();
  [[noreturn]] void End(RunState state);

 private:
  void Resume();
  void Pause(RunState state);

  std::vector<std::unique_ptr<Fiber>> fibers_;
  bool inside_ = false;
  size_t emptyPolls_ = 0;
  bool polledJustNow_ = false;
  uint64_t firstEmptyPoll_ = 0;
  uint64_t earliestPause_ = 0;
  uint64_t latestPause_ = UINT64_MAX;
  uint64_t lastTurn_ = 0;
};

}  // namespace foyer::test
