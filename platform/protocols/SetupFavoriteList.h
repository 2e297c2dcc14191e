// Published by the driver of the board's forms: which setup items the user may mark as favourites.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

struct [[gnu::packed]] SetupFavoritePair {
  /// The prompt of a question or the title of a form; 0 names nothing.
  EFI_STRING_ID Token;
  /// Several items may share one mark.
  uint16_t FlagIndex;
};
static_assert(sizeof(SetupFavoritePair) == 4);

struct SetupFavoriteListProtocol {
  static constexpr EFI_GUID Guid = "AA3BC80D-6D2D-4607-A2C6-8516256CD1E4"_guid;

  const SetupFavoritePair* Pairs;
  uint64_t PairCount;
};
static_assert(sizeof(SetupFavoriteListProtocol) == 16);

}  // namespace foyer
