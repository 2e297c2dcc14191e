// What the driver and a board's setup forms agree on: the form set, its top forms, and the variables that the driver
// finds by their index in the setup data.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

inline constexpr EFI_GUID SetupFormSetGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
inline constexpr uint16_t SetupFormSetClass = 1;

/// Form ids.
struct SetupForm {
  enum : uint16_t {
    Entry = 10000,  ///< The form set's first form, which is never shown.
    Main = 10176,
    Tuning = 10177,
    Advanced = 10011,
    Tools = 10014,
    Monitor = 10026,
    Security = 10200,
    Boot = 10198,
    Exit = 10204,
    Favorites = 10238,
  };
};

/// Indices in the variable list. Those without a name here are the board's to use.
struct FixedVariable {
  enum : uint32_t {
    Setup = 0,
    Language = 1,
    Timeout = 2,
    UserDefaults = 3,
    DynamicGotos = 4,
    BrowserSettings = 5,
    HddSecurityState = 6,
    BootOrder = 7,
    LegacyDevOrder = 8,
    AddBootOption = 9,
    DeleteBootOption = 10,
    BootManager = 11,
    BootNowCount = 12,
    LegacyGroupCount = 13,
    LanguageCodes = 14,
    LegacyDeviceCount = 15,  ///< Of the chosen legacy group.
    SystemAccess = 17,
    DynamicPageCount = 18,
    DriverHealthCount = 19,
    DriverHealthControllerCount = 20,
    DriverManager = 22,
    DriverOrder = 23,
    AddDriverOption = 24,
    DeleteDriverOption = 25,
    Count = 31,  ///< The fewest variables that setup data may have.
  };
};

inline constexpr CHAR16 SystemAccessName[] = u"SystemAccess";
inline constexpr EFI_GUID SystemAccessGuid = "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid;
inline constexpr EFI_GUID DynamicPageCountGuid = "91D4C2A7-6E38-4B5F-8C10-3A7F5E29D6B4"_guid;

// The vendors of `StdDefaults` and `MfgDefaults`, and of `DefaultBootOrder` and its kin.
inline constexpr EFI_GUID DefaultsVariableGuid = "4599D26F-1A11-49B8-B91F-858745CFF824"_guid;
inline constexpr EFI_GUID DefaultBootOrderGuid = "7E15B9C8-0D62-4A93-B7E4-58C1A2F3906D"_guid;
inline constexpr EFI_GUID DefaultDriverOrderGuid = "D83A6F21-95C7-4E08-A2D9-1B64E7C05F38"_guid;
inline constexpr EFI_GUID DefaultLegacyDevOrderGuid = "5AF2078E-C3B1-4D6A-8F47-E92D6B10C7A3"_guid;

}  // namespace foyer
