// The board's token bytes, for the members that read and clear its notices.
#pragma once

#include "platform/protocols/BoardToken.h"

namespace foyer {

/// 0 when the board has no token service, or not that token.
uint8_t ReadBoardToken(BoardToken token);

}  // namespace foyer
