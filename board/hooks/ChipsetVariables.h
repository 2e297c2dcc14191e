// The chipset driver's settings that the board's hooks read: those of the chipset, of USB and of the management
// engine's own setup.
#pragma once

#include "platform/SetupVariable.h"

namespace foyer {

inline constexpr CHAR16 IntelSetupName[] = u"IntelSetup";
inline constexpr CHAR16 UsbSupportName[] = u"UsbSupport";
inline constexpr CHAR16 MeBiosExtensionSetupName[] = u"MeBiosExtensionSetup";
inline constexpr EFI_GUID MeBiosExtensionSetupGuid = "1BAD711C-D451-4241-B1F3-8537812E0C70"_guid;

/// Under `SetupVariableGuid`.
struct [[gnu::packed]] IntelSetupVariable {
  static constexpr uint8_t MeMenuHidden = 3;

  uint8_t Reserved0[222];
  /// Cleared at save whenever a USB compatibility option is on.
  uint8_t UsbPrecondition;
  uint8_t Reserved223[76];
  /// The chipset's switches of its two SATA controllers. The disk power switch needs one of them on.
  uint8_t SataController;
  uint8_t Reserved300[62];
  uint8_t SecondarySataController;
  uint8_t Reserved363[4520];
  uint8_t MeMenuState;
  uint8_t Reserved4884[933];
};
static_assert(sizeof(IntelSetupVariable) == 5817 && offsetof(IntelSetupVariable, UsbPrecondition) == 222 &&
              offsetof(IntelSetupVariable, SataController) == 299 &&
              offsetof(IntelSetupVariable, SecondarySataController) == 362 &&
              offsetof(IntelSetupVariable, MeMenuState) == 4883);

/// Under `SetupVariableGuid`.
struct [[gnu::packed]] UsbSupportVariable {
  uint8_t Reserved0[33];
  uint8_t LegacyModes[2];
};
static_assert(sizeof(UsbSupportVariable) == 35 && offsetof(UsbSupportVariable, LegacyModes) == 33);

struct [[gnu::packed]] MeBiosExtensionSetupVariable {
  uint8_t Reserved0[13];
  uint8_t RemoteAssistance;
  uint8_t Reserved14[12];
};
static_assert(sizeof(MeBiosExtensionSetupVariable) == 26 &&
              offsetof(MeBiosExtensionSetupVariable, RemoteAssistance) == 13);

}  // namespace foyer
