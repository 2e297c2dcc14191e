// Flash work that waits for the next boot: a recovery boot, requests that other drivers leave in variables, the two
// boots of a whole-chip write, the management-engine update, and the backup from one flash chip to the other.
#pragma once

#include <string_view>

#include "core/lib/String.h"
#include "platform/protocols/BoardFlash.h"

namespace foyer {

/// Under this vendor: `KlmSBUtility`, `MeReFlash`, `SelRomFile`, `FlashEntireROM` and `DualBiosStep`.
inline constexpr EFI_GUID FlashUpdateVariableGuid = "BBD1FC96-035D-41E6-A79C-7C5F9DAC5108"_guid;

/// A request left in `KlmSBUtility`: its flags, then the image file's path up to the end of the record. Unaligned.
struct [[gnu::packed]] FlashRequestHeader {
  uint8_t Unused0;
  uint16_t RequestFlags;
  uint8_t Unused3[6];
};
static_assert(sizeof(FlashRequestHeader) == 9 && offsetof(FlashRequestHeader, RequestFlags) == 1);

/// A request as read from its `KlmSBUtility` record, which it keeps for writing back.
struct FlashRequest {
  uint16_t Flags = 0;
  String Path;
  Buffer Record;

  bool Has(FlashRequestFlag flag) const { return (Flags & std::to_underlying(flag)) != 0; }
};

/// Reads a `KlmSBUtility` record; one without a path is refused.
Result<FlashRequest> ParseFlashRequest(Buffer record);

/// The path that a request's UCS-2 characters make, as `SelRomFile` and a record hold them without a terminator. An
/// odd last byte is dropped, and the path ends at its first NUL.
Result<String> FlashRequestPath(ByteSpan characters);

/// What the platform's hand-off blocks say of this boot: its mode, and the recovery image that the platform loaded.
struct RecoveryBootInfo {
  uint32_t BootMode = 0;
  void* Image = nullptr;
};

/// Reads the hand-off blocks up to their end record, or as far as `hobs` goes.
RecoveryBootInfo ParseHobList(ByteSpan hobs);

/// `MeReFlash`: what to do with the file that `SelRomFile` names.
enum class MeReflashStep : uint8_t { NormalUpdate = 1, MeUpdate = 4 };

// The handlers run in this order at every hand-over. One that programs ends in a reset; each request is deleted
// before its chip is written, or when it is refused, and nothing is written while it cannot be, so that no request
// programs twice.
void RapidburnRecoveryHandler();
void KlmSBUtilityHandler();
void DualImageStepHandler();
void MeReflashHandler();
void MeUpdateHandler();

/// Whether the management engine reports a state in which the firmware may only be programmed by the next boot's
/// request. On a board without it, the register answers with those bits clear.
bool ManagementEngineWantsRebootPath();

/// Has the next boot program the image file at `path` of a volume, as an ordinary update. Either both variables of the
/// request are written, or neither is left.
EFI_STATUS RequestImageUpdateAtNextBoot(std::u16string_view path);

/// The flash service's `BackupPrompt`: schedules the backup between the chips for the next boot, and resets. Returns,
/// having said why, when the boot chip cannot be read or fails the flash service's check, or when the request cannot be
/// stored.
EFI_STATUS DualImageBackupPrompt();

/// The super-I/O sequences that route the flash controller to one chip or give the choice back to the board.
void SelectFlashChipForAToB();
void SelectFlashChipForBToA();
void ClearSioFlashBits();

}  // namespace foyer
