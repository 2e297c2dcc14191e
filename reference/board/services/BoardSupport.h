// The board's identity, its named-boot slot table, and the clock generator with its SMBus lock.
#pragma once

#include <span>

#include "board/bootnames/NamedBoot.h"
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
/// The slot table, as the named-boot page shows it; the number of times it was asked to show it again.
const NamedBootProtocol& NamedBootPage();
size_t NamedBootPageRefreshes();

EFI_STATUS StartBoardIdentity();
EFI_STATUS StartNamedBootPage();
EFI_STATUS StartClockGenerator();

}  // namespace foyer::reference
