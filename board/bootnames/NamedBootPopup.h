// The full-screen popup before boot that offers the named boot devices that are present, each with a picture of its
// kind, and boots the one the user picks, or by itself the default one when its countdown ends.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// Member of `HookBeforeBoot`. Returns when the chosen device did not boot, or when there was nothing to offer; the
/// boot order then goes on as usual.
EFI_STATUS NamedBootPopupHook();

/// Shows `count` entries of the named-boot page's used slots and answers the chosen entry. With `seconds` not 0, the
/// default entry is chosen when they have passed. An answer of `count` or more chooses nothing.
uint16_t RunNamedBootPopup(uint16_t count, uint8_t seconds, uint16_t defaultIndex);

}  // namespace foyer
