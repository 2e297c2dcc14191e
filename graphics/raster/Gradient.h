// The colours of a gradient's lines, by whole-number stepping of each channel.
#pragma once

#include "graphics/Color.h"

namespace foyer {

class Gradient {
 public:
  /// From `start` towards `end` over `lines` lines, of which there is at least one.
  Gradient(Color start, Color end, int lines);

  /// The colour of the line last stepped to; `start` before the first.
  Color Current() const;
  void StepToNextLine();

 private:
  class Channel {
   public:
    Channel(int start, int end, int lines);

    int Value() const { return value_; }
    /// `line` counts from 1.
    void StepTo(int line);

   private:
    static constexpr int MaximumPauses = 9;

    void SpreadPauses(int lines, int count);

    int value_;
    int end_;
    /// Each level lasts this many lines, and each move is this many levels.
    int linesPerLevel_ = 1;
    int levelsPerMove_ = 1;
    /// With more levels than lines: how many moves are one level longer.
    int longMoves_ = 0;
    /// With more lines than levels: a level lasts one line longer at every multiple of each of these.
    int pausePeriods_[MaximumPauses] = {};
    int linesLeft_;
  };

  Channel red_;
  Channel green_;
  Channel blue_;
  int line_ = 0;
};

}  // namespace foyer
