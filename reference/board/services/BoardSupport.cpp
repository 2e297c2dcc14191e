#include "reference/board/services/BoardSupport.h"

#include "board/identity/BoardIdentity.h"
#include "core/lib/Services.h"

namespace foyer::reference {
namespace {

constexpr BoardIdentityRecord Identity = {
    .Reserved0 = 0,
    .Tag = {'$', 'F', 'Y', 'R', 'B', 'R', 'D', '$'},
    .Reserved9 = {},
    .Identity = {'F', 'Y', '-', 'R', 'E', 'F', '1'},
    .VersionLetter = 'F',
    .MajorVersion = 1,
    .MinorVersion = 4,
    .VersionSuffix = 'a',
    .ProfileVersion0 = 1,
    .ProfileVersion1 = 4,
    .ProfileVersion2 = 0,
    .Reserved51 = {},
    .ModelName = "FY-REF1",
    .VersionText = "F1.4a",
};

constinit ClockGeneratorState gClock;
constinit size_t gSmbusDepth = 0;

constexpr uint32_t HertzPerFrequencyStep = 1000;

bool IsChannel(uint8_t channel) { return channel == 1 || channel == 2; }

EFI_STATUS ReadSettings(uint8_t channel, ClockChannelSettings* settings, uint8_t* status) {
  *status = 1;
  if (!IsChannel(channel) || channel == gClock.UnreadableChannel) return EFI_DEVICE_ERROR;
  gClock.ReadUnlocked |= gSmbusDepth == 0;
  *settings = gClock.Channels[channel - 1];
  *status = 0;
  return EFI_SUCCESS;
}

EFI_STATUS WriteSettings(uint8_t channel, const ClockChannelSettings* settings, uint8_t* status) {
  *status = 1;
  if (!IsChannel(channel)) return EFI_INVALID_PARAMETER;
  gClock.Channels[channel - 1] = *settings;
  if (gClock.WriteCount < std::size(gClock.Writes)) gClock.Writes[gClock.WriteCount++] = {channel, *settings};
  *status = 0;
  return EFI_SUCCESS;
}

EFI_STATUS UsableFrequency(uint8_t channel, uint32_t hertz, uint32_t* answer, uint8_t* status) {
  *answer = hertz;
  *status = IsChannel(channel) ? 0 : 1;
  return EFI_SUCCESS;
}

/// The chip counts in kilohertz.
EFI_STATUS FrequencyWord(uint8_t channel, uint32_t hertz, uint32_t* answer, uint8_t* status) {
  *answer = hertz / HertzPerFrequencyStep;
  *status = IsChannel(channel) ? 0 : 1;
  return EFI_SUCCESS;
}

constexpr ClockGeneratorProtocol Generator = {.Reserved0 = {},
                                              .ReadSettings = ReadSettings,
                                              .Reserved4 = {},
                                              .WriteSettings = WriteSettings,
                                              .Reserved7 = {},
                                              .UsableFrequency = UsableFrequency,
                                              .FrequencyWord = FrequencyWord};

EFI_STATUS EnterSmbus(uint8_t) {
  ++gSmbusDepth;
  return EFI_SUCCESS;
}

EFI_STATUS LeaveSmbus() {
  if (gSmbusDepth == 0) return EFI_NOT_STARTED;
  --gSmbusDepth;
  return EFI_SUCCESS;
}

constexpr SmbusLockProtocol SmbusLock = {.Enter = EnterSmbus, .Reserved1 = nullptr, .Leave = LeaveSmbus};

}  // namespace

ClockGeneratorState& ClockGenerator() { return gClock; }

EFI_STATUS StartBoardIdentity() { return InstallProtocol(Identity).Status(); }

EFI_STATUS StartClockGenerator() {
  TRY(InstallProtocol(Generator));
  return InstallProtocol(SmbusLock).Status();
}

}  // namespace foyer::reference
