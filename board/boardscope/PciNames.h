// Names of PCI vendors and device classes, as the board overview shows them.
#pragma once

#include <span>
#include <string_view>

#include "platform/uefi/Base.h"

namespace foyer {

/// "" for a vendor that no row knows.
std::u16string_view GetPciVendorName(uint16_t vendorId);
/// Of the class dword of register 0x08: class, subclass, interface and revision. "" when no row matches.
std::u16string_view GetPciClassName(uint32_t classCode);
/// "Device", "Bridge" or "Controller", by the class byte.
std::u16string_view GetPciKindWord(uint32_t classCode);

/// "" for a vendor that no row knows.
std::u16string_view GetUsbVendorName(uint16_t vendorId);

}  // namespace foyer
