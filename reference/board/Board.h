// The reference board: the other drivers that a real board would have around Foyer. The QEMU launcher and the host
// firmware start it the same way: StartBoardDrivers, then Foyer's entry, then RunBootDeviceSelection.
#pragma once

#include <span>
#include <string_view>

#include "platform/uefi/SystemTable.h"

namespace foyer::reference {

struct BoardDriver {
  std::string_view Name;
  EFI_STATUS (*Start)();
};

/// In the order in which they start.
std::span<const BoardDriver> BoardDrivers();

/// The key of the password encoding, which Foyer and the board's drivers share: the board keeps a password of its
/// own that Foyer checks.
inline constexpr uint16_t PasswordKey = 0x6D2B;

/// The image that the board's drivers belong to.
extern EFI_HANDLE gBoardImage;

/// Starts every driver but those named in `without`. One that fails is logged, and the rest still start.
void StartBoardDrivers(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable, std::span<const std::string_view> without = {});

/// Makes the boot options and hands the machine over to Foyer. Returns only when Foyer gives it back.
EFI_STATUS RunBootDeviceSelection();

}  // namespace foyer::reference
