#include "tests/firmware/kernel/Runner.h"

#include <csignal>
#include <ostream>
#include <sys/time.h>

#include "tests/firmware/devices/Keyboard.h"
#include "tests/firmware/kernel/Events.h"

namespace foyer::test {
namespace {

// Input loops wait 50 ms for a key, then read the mouse, and act on a tick every 100 ms, so this gives each of them a
// turn. The count keeps a flush of the keyboard before some long step from passing for a loop.
constexpr uint64_t IdleTime = 200 * Millisecond;
constexpr size_t IdlePolls = 4;

constexpr uint64_t HangTime = 3600 * Second;
constexpr time_t HangProcessorSeconds = 120;

/// Catches the loop that never calls the firmware, and so never lets virtual time pass.
void SetProcessorWatchdog(time_t seconds) {
  std::signal(SIGVTALRM, [](int) { Die("the code has not paused in two minutes of processor time"); });
  const itimerval timer{.it_value = {.tv_sec = seconds}};
  setitimer(ITIMER_VIRTUAL, &timer, nullptr);
}

uint64_t Now() { return The<Events>().Now(); }

}  // namespace

std::ostream& operator<<(std::ostream& out, RunState state) {
  static constexpr const char* Names[] = {"Off", "Idle", "Busy", "Returned", "Booted", "Reset", "Halted", "Hung"};
  return out << Names[static_cast<size_t>(state)];
}

void Runner::Start(std::function<void()> code) {
  fibers_.push_back(std::make_unique<Fiber>(std::move(code)));
  Settle();
}

void Runner::Settle() {
  NoteInput();
  if (!fibers_.empty()) Resume();
}

void Runner::RunUntil(uint64_t time, bool stopBusyCode) {
  earliestPause_ = time;
  if (stopBusyCode) latestPause_ = time;
  while (!HasEnded() && Now() < time) {
    if (fibers_.empty()) fibers_.push_back(std::make_unique<Fiber>([time] { The<Events>().Pass(time - Now()); }));
    Resume();
  }
  latestPause_ = UINT64_MAX;
  earliestPause_ = 0;
}

bool Runner::HasEnded() const {
  return State != RunState::Idle && State != RunState::Busy && State != RunState::Returned;
}

void Runner::Resume() {
  if (inside_) Die("firmware code cannot drive the machine that it runs on");
  lastTurn_ = std::max(Now(), earliestPause_);
  State = RunState::Busy;
  SetProcessorWatchdog(HangProcessorSeconds);
  inside_ = true;
  fibers_.back()->Resume();
  inside_ = false;
  SetProcessorWatchdog(0);
  lastTurn_ = Now();

  if (fibers_.back()->Finished()) {
    fibers_.pop_back();
    State = RunState::Returned;
  } else if (HasEnded()) {
    fibers_.clear();
    The<Events>().ForgetCallers();
    // Here and not at power-off, so that a key queued from now on is held at the next power-on.
    The<Keyboard>().Flush();
  }
}

void Runner::Pause(RunState state) {
  State = state;
  fibers_.back()->Pause();
}

void Runner::NoteEmptyPoll() {
  if (emptyPolls_++ == 0) firstEmptyPoll_ = Now();
  polledJustNow_ = true;
}

void Runner::PauseIfIdle() {
  if (!std::exchange(polledJustNow_, false) || !inside_) return;
  if (emptyPolls_ < IdlePolls || Now() < std::max(firstEmptyPoll_ + IdleTime, earliestPause_)) return;
  if (gIdleProbe != nullptr) gIdleProbe();
  Pause(RunState::Idle);
}

void Runner::CheckTime() {
  if (!inside_) return;
  if (Now() >= latestPause_) Pause(RunState::Busy);
  if (Now() < lastTurn_ + HangTime) return;
  Complain("an hour has passed without the code becoming idle");
  End(RunState::Hung);
}

void Runner::End(RunState state) {
  if (!inside_) Die("code that boots, resets or halts must be started with Machine::Run");
  Pause(state);
  __builtin_unreachable();
}

}  // namespace foyer::test
