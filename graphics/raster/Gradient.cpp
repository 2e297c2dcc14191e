#include "graphics/raster/Gradient.h"

#include <algorithm>

namespace foyer {
namespace {

constexpr int ChannelOf(Color color, int shift) { return static_cast<int>(color >> shift & 0xFF); }

}  // namespace

Gradient::Channel::Channel(int start, int end, int lines) : value_(start), end_(end) {
  const int levels = std::max(start, end) - std::min(start, end) + 1;
  if (levels <= lines) {
    linesPerLevel_ = lines / levels;
    SpreadPauses(lines, lines % levels);
  } else {
    levelsPerMove_ = levels / lines;
    longMoves_ = levels % lines;
  }
  linesLeft_ = linesPerLevel_;
}

// Each period places as many of the remaining pauses as it can.
void Gradient::Channel::SpreadPauses(int lines, int count) {
  for (int& period : pausePeriods_) {
    if (count <= 0) return;
    period = lines / count + 1;
    if (lines % count == 0) return;
    count -= lines / period;
  }
}

void Gradient::Channel::StepTo(int line) {
  if (linesLeft_ == 0) {
    linesLeft_ = linesPerLevel_;
    const int move = levelsPerMove_ + (longMoves_-- > 0 ? 1 : 0);
    value_ += std::clamp(end_ - value_, -move, move);
  }
  --linesLeft_;
  for (const int period : pausePeriods_) {
    if (period != 0 && (line + 1) % period == 0) ++linesLeft_;
  }
}

Gradient::Gradient(Color start, Color end, int lines)
    : red_(ChannelOf(start, 16), ChannelOf(end, 16), lines),
      green_(ChannelOf(start, 8), ChannelOf(end, 8), lines),
      blue_(ChannelOf(start, 0), ChannelOf(end, 0), lines) {}

Color Gradient::Current() const { return static_cast<Color>(red_.Value() << 16 | green_.Value() << 8 | blue_.Value()); }

void Gradient::StepToNextLine() {
  ++line_;
  red_.StepTo(line_);
  green_.StepTo(line_);
  blue_.StepTo(line_);
}

}  // namespace foyer
