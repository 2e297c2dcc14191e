// What the board's other drivers share with the boot manager: its variables, its signals, and the alternate boot.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// How the next hand-over is to run. It is the value of the variables `BootFlow` and `TPMBootFlow`; a number without a
/// name boots normally.
enum class BootFlow : uint32_t {
  Normal = 0,
  ErrorPage = 1,     ///< Setup opens at the error page, and the machine does not boot.
  RecoveryPage = 2,  ///< Setup opens at the recovery page.
  FirmwareUi = 4,    ///< The operating system asked for setup.
  NoWait = 5,        ///< No time-out, and the boot order is tried again and again.
  BootMenu = 6,
  SingleAttempt = 7,  ///< No time-out and no hot keys; `AlternateBootProtocol` makes the one attempt.
  FlashPage = 9,      ///< Setup opens at the flash-update page.
  KeyOption = 0xA,
  RegisteredHotKey = 0x1005,
};

/// `BootFlow`.
inline constexpr EFI_GUID BootFlowVariableGuid = "EF152FB4-7B2F-427D-BDB4-7E0A05826E64"_guid;
/// `TPMBootFlow`, which holds over `BootFlow` unless it is 0.
inline constexpr EFI_GUID TpmBootFlowVariableGuid = "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid;
/// `BootManager`, the number of boot options, and `DisabledDevs`, the device paths of the disabled legacy devices.
inline constexpr EFI_GUID BootManagerVariableGuid = "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid;
/// `DriverManager`, the number of driver options.
inline constexpr EFI_GUID DriverManagerVariableGuid = "C0B4FB05-15E5-4588-9FE9-B3D39C067715"_guid;
/// `BootNowCount`, the number of boot-menu entries.
inline constexpr EFI_GUID BootNowCountGuid = "052E6EB0-F240-42C5-8309-45874545C6B4"_guid;
/// `LegacyDevOrder`, `LegacyDev` and `LegacyGroup`.
inline constexpr EFI_GUID LegacyDevOrderGuid = "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid;

/// `LegacyDevOrder` is a run of groups: this header, then one 16-bit entry for each device. An entry's low byte is an
/// index into the BBS table; its high byte is set when the device is disabled.
struct [[gnu::packed]] LegacyGroupHeader {
  uint32_t DeviceType;
  /// Counts itself and the entries.
  uint16_t Length;

  static constexpr LegacyGroupHeader For(uint32_t deviceType, size_t deviceCount) {
    return {deviceType, static_cast<uint16_t>(sizeof(Length) + deviceCount * sizeof(uint16_t))};
  }
};
static_assert(sizeof(LegacyGroupHeader) == 6);

inline constexpr uint16_t LegacyDeviceDisabled = 0xFF00;

// Signals: each is installed and at once taken away again.
inline constexpr EFI_GUID SetupEnterEventGuid = "71202EEE-5F53-40D9-AB3D-9E0C26D96657"_guid;
inline constexpr EFI_GUID BeforeBootEventGuid = "3677770F-EFB2-43B2-B8AE-B302E9604882"_guid;
inline constexpr EFI_GUID FirstBootAttemptEventGuid = "C48D651C-9D0E-4CE7-AD39-EDD1AB836B30"_guid;
inline constexpr EFI_GUID LegacyDevOrderChangedGuid = "1B6BC809-C986-4937-934F-1EA58622FE50"_guid;

/// A started image that installs this protocol gets a cleared screen with a cursor.
inline constexpr EFI_GUID TextApplicationStartedGuid = "47C7B223-C42A-11D2-8E57-00A0C969723B"_guid;

/// Boots in Foyer's place in the flow `SingleAttempt`.
struct AlternateBootProtocol {
  static constexpr EFI_GUID Guid = "30CB7768-ECDE-445A-BAAC-665445095522"_guid;

  EFI_STATUS (*Boot)();
};

}  // namespace foyer
