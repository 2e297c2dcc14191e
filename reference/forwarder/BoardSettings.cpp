// The reference board's settings: where QEMU's q35 machine has what a board has elsewhere.
#include "platform/BoardSettings.h"

#include "reference/board/Board.h"
#include "reference/board/chips/ChipBus.h"

namespace foyer {

constinit const BoardSettings gBoardSettings{.PciExpressBase = reference::PciExpressBase,
                                             .AcpiIoBase = reference::AcpiIoBase,
                                             .PasswordMultiplier = reference::PasswordKey};

}  // namespace foyer
