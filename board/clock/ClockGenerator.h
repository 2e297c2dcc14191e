// The board's external clock generator, as its driver offers it, and the settings that setup keeps for it.
#pragma once

#include <cstddef>

#include "platform/protocols/BootFailure.h"
#include "platform/uefi/Base.h"

namespace foyer {

/// One channel's settings as the generator holds them. Bytes that are not named go back as they came.
struct [[gnu::packed]] ClockChannelSettings {
  uint32_t FrequencyWord;
  uint8_t Reserved4[4];
  uint8_t SpreadCode;
  uint8_t Reserved9[3];
  uint32_t Band;

  friend constexpr bool operator==(const ClockChannelSettings&, const ClockChannelSettings&) = default;
};
static_assert(offsetof(ClockChannelSettings, SpreadCode) == 8);
static_assert(offsetof(ClockChannelSettings, Band) == 12);
static_assert(sizeof(ClockChannelSettings) == 16);

/// Channels are 1 and 2. Each operation leaves 0 in `status` when the generator did what it was asked.
struct ClockGeneratorProtocol {
  static constexpr EFI_GUID Guid = "8E8CBC58-834C-41E3-B8CA-F00CCF5A717C"_guid;

  using FrequencyOperation = EFI_STATUS (*)(uint8_t channel, uint32_t hertz, uint32_t* answer, uint8_t* status);

  void* Reserved0[3];
  EFI_STATUS (*ReadSettings)(uint8_t channel, ClockChannelSettings* settings, uint8_t* status);
  void* Reserved4[2];
  EFI_STATUS (*WriteSettings)(uint8_t channel, const ClockChannelSettings* settings, uint8_t* status);
  void* Reserved7[3];
  /// The frequency that the channel will run at when asked for `hertz`.
  FrequencyOperation UsableFrequency;
  /// The frequency word of the settings record for `hertz`.
  FrequencyOperation FrequencyWord;
};
static_assert(offsetof(ClockGeneratorProtocol, ReadSettings) == 3 * sizeof(void*));
static_assert(offsetof(ClockGeneratorProtocol, WriteSettings) == 6 * sizeof(void*));
static_assert(offsetof(ClockGeneratorProtocol, UsableFrequency) == 10 * sizeof(void*));
static_assert(offsetof(ClockGeneratorProtocol, FrequencyWord) == 11 * sizeof(void*));

/// Keeps others off the SMBus that the generator sits on.
struct SmbusLockProtocol {
  static constexpr EFI_GUID Guid = "B42B8D12-2ACB-499A-A920-DD5BE6CF09B1"_guid;
  static constexpr uint8_t ClockGeneratorOwner = 2;

  EFI_STATUS (*Enter)(uint8_t owner);
  void* Reserved1;
  EFI_STATUS (*Leave)();
};
static_assert(offsetof(SmbusLockProtocol, Leave) == 2 * sizeof(void*));

/// Brings both channels to what `Setup` asks for, after setup has saved.
EFI_STATUS ApplyClockSettings();

}  // namespace foyer
