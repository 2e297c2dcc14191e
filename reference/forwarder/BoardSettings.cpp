// The reference board's settings: where QEMU's q35 machine has what a board has elsewhere.
#include "platform/BoardSettings.h"

namespace foyer {

constinit const BoardSettings gBoardSettings{.PciExpressBase = 0xB0000000, .AcpiIoBase = 0x600};

}  // namespace foyer
