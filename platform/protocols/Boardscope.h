// The board overview: a picture of the board with what sits in each slot and port, and the same findings as text.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

struct BoardscopeProtocol {
  static constexpr EFI_GUID Guid = "1CAD0593-9785-4C4C-8BFD-3B0FA2530342"_guid;

  /// Runs the screen until the user leaves it.
  EFI_STATUS (*ShowBoardscope)();
  /// Stores in `*text` "System Configuration:\n" and one line per finding, in new pool that the caller frees. Answers
  /// the text's address.
  CHAR16* (*GetBoardscopeConfigurationText)(CHAR16** text);
};
static_assert(sizeof(BoardscopeProtocol) == 2 * sizeof(void*));

}  // namespace foyer
