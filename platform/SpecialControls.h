// The marks by which a board's forms ask for generated lists and built-in actions.
//
// A control is special when it stands under `suppressif Marker == code` (or grayoutif), where Marker is a hidden
// question of the same form set, stored in a variable whose vendor GUID has a record in the special-control list. With
// the code `TemplateCode` the control is a template: it is repeated as often as the variable's first u16 says, and each
// copy gets its item number as its code. Any other code names one item, and must differ from the variable's value.
#pragma once

#include "core/lib/Flags.h"
#include "platform/uefi/Base.h"

namespace foyer {

inline constexpr uint16_t TemplateCode = 0xFFFF;

enum class SpecialKind : uint32_t {
  None = 0,
  /// One-ofs on `BootOrder` become its priority positions; gotos boot the boot-menu entry of their number.
  BootOptions = 1,
  /// Gotos whose code is an `ExitAction`.
  Exit = 2,
  /// Gotos named by the `DynamicGoto` records of their variable. Choosing one calls the form's driver back.
  DynamicGotos = 3,
  Languages = 5,
  /// Gotos choose a legacy group; one-ofs on `LegacyDevOrder` become the positions of the chosen group.
  LegacyGroups = 7,
  /// Gotos choose a disk, whose `HddSecurityState` then fills the disk-security variable.
  DiskSecurity = 8,
  /// Gotos that keep their usual colour.
  Plain = 9,
  /// Gotos to the top pages of other drivers' form sets.
  ForeignPages = 14,
  UnnamedGotos = 15,
  HealthDrivers = 16,
  HealthControllers = 17,
  /// One-ofs on `DriverOrder` become its priority positions.
  DriverOptions = 18,
};

enum class SpecialFlags : uint32_t {
  None = 0,
  /// Choosing the goto does what its kind says.
  ActsByKind = 0x1,
  /// Otherwise it starts the firmware file that has the record's GUID, or the first of the '|'-separated file paths in
  /// the record's text that exists.
  LaunchFirmwareFile = 0x2,
  LaunchFilePaths = 0x4,
  /// The form's driver is called back, with `ExpansionQuestionId`, before a template is expanded.
  NotifyBeforeExpansion = 0x8,
};
FOYER_FLAGS(SpecialFlags)

inline constexpr uint16_t ExpansionQuestionId = 0xFFFE;

/// The codes of the exit page's items.
enum class ExitAction : uint16_t {
  SaveAndExit = 1,
  DiscardAndExit = 2,
  SaveChanges = 3,
  DiscardChanges = 4,
  LoadDefaults = 5,
  SaveUserDefaults = 6,
  RestoreUserDefaults = 7,
  SaveChangesAndReset = 9,
  DiscardAndReset = 10,
};

/// The variable behind `SpecialKind::DynamicGotos` is this header, followed by `Count` entries.
struct [[gnu::packed]] DynamicGotoHeader {
  uint16_t Count;
  uint16_t Reserved;
};

struct [[gnu::packed]] DynamicGoto {
  EFI_HII_HANDLE HiiHandle;
  EFI_STRING_ID Prompt;
  EFI_STRING_ID Help;
};
static_assert(sizeof(DynamicGotoHeader) == 4 && sizeof(DynamicGoto) == 12);

/// The store whose first u16 is 1 when settings that need a reset are being saved, and 0 when setup starts.
inline constexpr uint32_t ResetPendingVarStoreId = 0xF017;

/// Marks the exit page's items. Its variable is never stored, and reads as 0.
inline constexpr EFI_GUID ExitActionGuid = "5D1F0C6A-83B4-4E27-9A51-C07E2B6D48F3"_guid;

/// `DriverHealthCount`, a u16 that the board keeps: the number of drivers that report their health.
inline constexpr EFI_GUID DriverHealthCountGuid = "A8C3E914-27D6-4B0F-B6E2-59F41D7A03C8"_guid;
/// `DrvHealthCtrlCnt`, a u64 that Foyer keeps: the number of controllers of the driver that was chosen last.
inline constexpr EFI_GUID DrvHealthCtrlCntGuid = "3E7B52D0-C1A9-4F63-8D24-E6905BF7A1D5"_guid;

}  // namespace foyer
