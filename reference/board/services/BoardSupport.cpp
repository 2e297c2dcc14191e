#include "reference/board/services/BoardSupport.h"

#include <algorithm>
#include <optional>

#include "board/identity/BoardIdentity.h"
#include "core/lib/ByteReader.h"
#include "core/lib/Debug.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "reference/board/chips/SpiFlash.h"
#include "update/flash/ImageFile.h"

namespace foyer::reference {
namespace {

/// The board knows which board it is; which firmware it runs, it reads from the chip that it started from.
constinit BoardIdentityRecord gIdentity = {
    .Reserved0 = 0,
    .Tag = {'$', 'F', 'Y', 'R', 'B', 'R', 'D', '$'},
    .Reserved9 = {},
    .Identity = {'F', 'Y', '-', 'R', 'E', 'F', '1'},
    .VersionLetter = 0,
    .MajorVersion = 0,
    .MinorVersion = 0,
    .VersionSuffix = 0,
    .ProfileVersion0 = 0,
    .ProfileVersion1 = 0,
    .ProfileVersion2 = 0,
    .Reserved51 = {},
    .ModelName = "FY-REF1",
    .VersionText = "",
};
/// "F1.4a", as the board's versions are written.
constinit char gVersionText[16] = {};

/// The identity block of the firmware in the chip: the highest one with the board's tag, when it is this board's.
std::optional<ImageIdentityBlock> RunningIdentityBlock(ByteSpan chip) {
  if (chip.size() < HighestIdentityOffset + sizeof(ImageIdentityBlock)) return std::nullopt;
  const std::span<const uint8_t> tag(gIdentity.Tag);
  for (size_t at = HighestIdentityOffset; at >= LowestIdentityOffset; --at) {
    if (!std::ranges::equal(chip.subspan(at, tag.size()), tag)) continue;
    const auto block = ReadAt<ImageIdentityBlock>(chip, at);
    if (!block || !std::ranges::equal(block->Identity, gIdentity.Identity)) return std::nullopt;
    return *block;
  }
  return std::nullopt;
}

/// A chip without this board's firmware leaves the version at 0 and its text empty.
void ReadRunningVersion() {
  const auto block = RunningIdentityBlock(FlashChipMemory(BootFlashChip()));
  if (!block) {
    DebugPrint("board: the boot chip holds no firmware of this board\n");
    return;
  }
  gIdentity.VersionLetter = block->Letter;
  gIdentity.MajorVersion = block->Major;
  gIdentity.MinorVersion = block->Minor;
  gIdentity.VersionSuffix = block->Suffix;
  gIdentity.ProfileVersion0 = block->Major;
  gIdentity.ProfileVersion1 = block->Minor;
  // No suffix is written as 0, and none below '1' is shown.
  if (block->Suffix >= '1') {
    AsciiSPrint(gVersionText, "%c%d.%d%c", block->Letter, block->Major, block->Minor, block->Suffix);
  } else {
    AsciiSPrint(gVersionText, "%c%d.%d", block->Letter, block->Major, block->Minor);
  }
  gIdentity.VersionText = gVersionText;
}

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

EFI_STATUS StartBoardIdentity() {
  ReadRunningVersion();
  return InstallProtocol(gIdentity).Status();
}

EFI_STATUS StartClockGenerator() {
  TRY(InstallProtocol(Generator));
  return InstallProtocol(SmbusLock).Status();
}

}  // namespace foyer::reference
