// Runs a story once with nothing failing, to count the operations of one kind that it makes, then afresh with each
// of them failing in turn, and with every one from there on failing.
#pragma once

#include <cstdlib>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/firmware/Machine.h"

namespace foyer::test {

enum class Faulty { Allocations, VariableWrites, FileWrites };

/// The fault of that kind; file writes fail on `disk`.
inline Fault& FaultOf(Machine& pc, Faulty kind, Disk* disk = nullptr) {
  switch (kind) {
    case Faulty::Allocations: return pc.Pool.Failure;
    case Faulty::VariableWrites: return pc.Nvram.WriteFailure;
    case Faulty::FileWrites: break;
  }
  return disk->WriteFailure;
}

/// The driver is still at work, has booted or reset, or has ended its entry or the boot with an error, which the
/// firmware goes on from.
inline void ExpectStillAnswers(const Machine& pc) {
  if (pc.HasReturned()) {
    EXPECT_TRUE(Failed(pc.EntryStatus()) || Failed(pc.BootStatus())) << "a driver that gives up says why";
  } else {
    EXPECT_TRUE(pc.HasBooted() || pc.IsIdle() || pc.WasReset()) << "state " << static_cast<int>(pc.State());
  }
}

/// Keeps to itself the failures of a story's own steps, such as a row that could not be made and so is not found.
/// What the firmware reports of the driver while they run (a wrong priority, a closed event, a bad free, a driver
/// that never becomes idle) still fails the test, once the steps are over.
class QuietSteps {
 public:
  QuietSteps() { quiet_.emplace(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &steps_); }
  QuietSteps(const QuietSteps&) = delete;
  QuietSteps& operator=(const QuietSteps&) = delete;
  ~QuietSteps() {
    quiet_.reset();
    for (int index = 0; index < steps_.size(); ++index) {
      const testing::TestPartResult& result = steps_.GetTestPartResult(index);
      if (IsFirmwareComplaint(result.message()))
        ADD_FAILURE_AT(result.file_name() != nullptr ? result.file_name() : "", result.line_number())
            << result.message();
    }
  }

  /// A step has failed.
  bool AnyFailed() const { return steps_.size() != 0; }

 private:
  static bool IsFirmwareComplaint(std::string_view message) {
    return message.starts_with(ComplaintMark) || message.contains(std::string("\n").append(ComplaintMark));
  }

  testing::TestPartResultArray steps_;
  std::optional<testing::ScopedFakeTestPartResultReporter> quiet_;
};

/// Presses the button of a message box that is shown. Once memory has run out for good, a box may stay on the
/// screen without the memory to light its buttons, which is no step that a story could take.
inline void AnswerIfAsked(Machine& pc, std::u16string_view label) {
  if (!pc.IsIdle() || !pc.Shows(label)) return;
  const QuietSteps quiet;
  pc.Answer(label);
}

/// Which operations of a story fail in one run.
struct FaultPlan {
  size_t First = 1;
  /// Every one from `First` on, rather than that one alone.
  bool Onward = false;

  void ApplyTo(Fault& fault) const {
    if (Onward) {
      fault.From(First);
    } else {
      fault.At(First);
    }
  }
};

inline bool IsFullSweep() { return std::getenv("FOYER_FULL_SWEEP") != nullptr; }

/// With FOYER_FULL_SWEEP set, every operation fails in turn; otherwise about `budget` of them, spread evenly over the
/// story, the first and the last among them. FOYER_SWEEP_SHARD=i/n keeps one share of either: the i-th point of the
/// sweep and every n-th after it.
inline std::vector<size_t> SweepPoints(size_t count, size_t budget) {
  std::vector<size_t> every;
  if (IsFullSweep()) {
    for (size_t nth = 1; nth <= count; ++nth) every.push_back(nth);
  } else if (budget != 0) {
    const size_t stride = count <= budget ? 1 : (count + budget - 1) / budget;
    for (size_t nth = 1; nth <= count; nth += stride) every.push_back(nth);
    if (!every.empty() && every.back() != count) every.push_back(count);
  }

  size_t shard = 0;
  size_t shards = 1;
  if (const char* share = std::getenv("FOYER_SWEEP_SHARD")) std::sscanf(share, "%zu/%zu", &shard, &shards);
  if (shards <= 1) return every;
  std::vector<size_t> points;
  for (size_t index = shard; index < every.size(); index += shards) points.push_back(every[index]);
  return points;
}

/// `story` runs on a machine of its own and answers how many operations it counted. A run in which every operation
/// from the n-th on fails is added at every `onwardEvery`-th point, and at every point of a full sweep.
/// FOYER_SWEEP_BUDGET sets how many failures a sweep that is not full takes.
inline void Sweep(const std::string& what, const std::function<size_t(std::optional<FaultPlan>)>& story,
                  size_t budget = 12, size_t onwardEvery = 3) {
  if (const char* wanted = std::getenv("FOYER_SWEEP_BUDGET")) budget = std::strtoul(wanted, nullptr, 10);
  const size_t count = story(std::nullopt);
  testing::Test::RecordProperty(what, std::to_string(count));
  if (IsFullSweep() || std::getenv("FOYER_SWEEP_BUDGET") != nullptr)
    std::fprintf(stderr, "%s: %zu\n", what.c_str(), count);
  if (IsFullSweep()) onwardEvery = 1;
  ASSERT_GT(count, 0u) << what << ": the story makes none";
  const std::vector<size_t> points = SweepPoints(count, budget);
  for (size_t index = 0; index < points.size(); ++index) {
    for (const bool onward : {false, true}) {
      if (onward && index % onwardEvery != 0) continue;
      const std::string run = what + (onward ? " from " : " number ") + std::to_string(points[index]);
      SCOPED_TRACE(run);
      if (std::getenv("FOYER_SWEEP_TRACE") != nullptr) std::fprintf(stderr, "%s\n", run.c_str());
      story(FaultPlan{points[index], onward});
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace foyer::test
