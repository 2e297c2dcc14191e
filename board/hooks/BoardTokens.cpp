#include "board/hooks/BoardTokens.h"

#include "core/lib/Services.h"

namespace foyer {

uint8_t ReadBoardToken(BoardToken token) {
  auto* tokens = LocateProtocol<BoardTokenProtocol>();
  uint8_t value = 0;
  if (tokens == nullptr || Failed(tokens->Read(tokens, token, &value))) return 0;
  return value;
}

}  // namespace foyer
