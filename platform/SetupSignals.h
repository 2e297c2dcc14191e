// What setup and the password prompt tell the board's other drivers. A signal is a GUID that is installed and at once
// taken away.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

inline constexpr EFI_GUID SetupSavedSignalGuid = "9B4E6F21-D058-4A7C-83B9-1C2F7E60A4D7"_guid;

inline constexpr EFI_GUID PasswordPromptEnterGuid = "073E7E01-2611-4E85-B896-A3B6767CBA00"_guid;
inline constexpr EFI_GUID PasswordPromptExitGuid = "B9B038B0-E2B6-4AAB-9435-4165ECFED032"_guid;
inline constexpr EFI_GUID UserPasswordValidGuid = "AB1404CA-4801-4208-98BF-30D521DAD4D3"_guid;
inline constexpr EFI_GUID AdminPasswordValidGuid = "541D5A75-95EE-43C7-9E5D-2394DC486249"_guid;
inline constexpr EFI_GUID InvalidPasswordGuid = "D69240C0-DD40-4F2D-9863-4848DA6E615F"_guid;

/// The variable `BbsPopupCalled` holds this mark once the boot menu has been used.
inline constexpr EFI_GUID BbsPopupCalledGuid = "C62E90B5-4F13-47D8-A07B-8D35E1F2694C"_guid;
inline constexpr uint32_t BbsPopupCalledMark = 0x55AA55AA;

}  // namespace foyer
