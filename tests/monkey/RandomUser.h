// A user who, from a seed, powers the reference board on and does whatever comes to mind: keys, clicks, drags, the
// wheel, waiting and resets, with a bias towards going deeper into whatever is on the screen. The same seed does the
// same things in the same order, so a failure is replayed by its seed.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "tests/firmware/Machine.h"
#include "tests/support/HttpServer.h"

namespace foyer::test {

struct RandomUserSettings {
  uint64_t Seed = 1;
  size_t Actions = 1000;
  /// Where the action log goes; none when empty.
  std::string LogPath;
};

/// What a run did. A failure has been reported to the running test, naming the seed and the step.
struct RandomUserReport {
  size_t Actions = 0;
  size_t PowerOns = 0;
  size_t BootAttempts = 0;
  /// The distinct titles of the setup pages seen, and the functions of board screens and popups that were waited in.
  size_t PagesSeen = 0;
  size_t ScreensSeen = 0;
  double Seconds = 0;
};

/// Whether a block of pool that `Pool::LeaksSince` describes is one that the driver keeps from one setup to the next
/// on purpose, whichever calls on the way to it the compiler inlined.
bool IsHeldOnPurpose(std::string_view block);

class RandomUser {
 public:
  explicit RandomUser(RandomUserSettings settings);
  ~RandomUser();

  RandomUserReport Run();

 private:
  struct Machinery;

  void FurnishMachine();
  void PowerOn();
  void Act();
  void CheckForLeaks();

  // One action each.
  void PressKey();
  void EnterRandomRow();
  void ClickControl();
  void ClickAnywhere();
  void DragSomething();
  void TurnWheel();
  void TypeText();
  void TypePassword();
  void WaitAWhile();
  void PullOrPlugTheStick();
  void PowerCycle();

  Point PointOnScreen();
  Point PointToAim();
  size_t Below(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random_); }
  bool Chance(double probability) { return std::bernoulli_distribution(probability)(random_); }
  void Note(const std::string& action);

  RandomUserSettings settings_;
  std::mt19937_64 random_;
  std::ofstream log_;
  size_t step_ = 0;
  RandomUserReport report_;
  std::unique_ptr<Machinery> machinery_;
};

}  // namespace foyer::test
