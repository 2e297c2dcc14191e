// The board's identity, with the version of the firmware that it started from, and the clock generator with its SMBus
// lock.
#pragma once

#include <span>

#include "board/clock/ClockGenerator.h"

namespace foyer::reference {

/// One WriteSettings call that reached the clock generator.
struct ClockWrite {
  uint8_t Channel;
  ClockChannelSettings Settings;
};

struct ClockGeneratorState {
  ClockChannelSettings Channels[2] = {};
  /// Reads of this channel fail, as when the chip does not answer on the bus.
  uint8_t UnreadableChannel = 0;
  ClockWrite Writes[16] = {};
  size_t WriteCount = 0;
  /// Whether every read happened while the bus was locked.
  bool ReadUnlocked = false;

  std::span<const ClockWrite> Written() const { return {Writes, WriteCount}; }
};

ClockGeneratorState& ClockGenerator();

EFI_STATUS StartBoardIdentity();
EFI_STATUS StartClockGenerator();

}  // namespace foyer::reference
