#include "platform/BoardSettings.h"

namespace foyer {

constinit const BoardSettings gBoardSettings{};

}  // namespace foyer
