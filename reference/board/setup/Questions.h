// The questions of the board's setup forms that call its drivers back.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

/// The vendor of `DynamicGotos`, which lists the tuning presets.
inline constexpr EFI_GUID DynamicGotosGuid = "64B1D8E2-9F37-4C0A-A5E3-7D28C90F41B6"_guid;

enum class BoardQuestion : uint16_t {
  /// The entries of the list of tuning presets are called back with their position as their id.
  StockPreset,
  EfficientPreset,
  FastPreset,

  ResetFans = 0x100,
  /// The profile files of `UserDefaultProtocol`.
  SaveProfileToDisk,
  LoadProfileFromDisk,
  /// The first profile of `UserDefaultProtocol`.
  SaveProfile = 0x110,
  LoadProfile,
  /// Opens the board overview.
  ShowBoardscope = 0x118,
  /// The slots of the named-boot page, one after the other.
  NamedBootSlot0 = 0x120,
  /// Opens the support-request page.
  Helpline = 0x140,
  /// Opens the internet-access schedule.
  GwtSchedule = 0x150,
  /// The disk power switch's page, its detection pass and its password.
  HddDozerPage = 0x130,
  HddDozerDetect,
  HddDozerPassword,
  /// Opens the fan-curve editor.
  FanCurves = 0x160,
  /// Opens the memory driver's timing editor.
  MemoryTimings = 0x170,
  /// The flash utility, and the backup from one flash chip to the other.
  FlashUtility = 0x180,
  FlashBackup,
  /// Start the driver installer and the copy of the support disc's drivers.
  KitloaderLan = 0x190,
  KitloaderSata,
  CopyDriver,
  /// Starts the internet update of the firmware.
  Skyburn = 0x1A0,
  /// Boots a USB drive once.
  UsbBootMenu = 0x1B0,
};

}  // namespace foyer::reference
