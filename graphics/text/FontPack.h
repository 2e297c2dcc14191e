// The file that holds the fonts: a header, its entries, and the TrueType files that they point to.
#pragma once

#include <cstddef>

#include "platform/uefi/Base.h"

namespace foyer {

inline constexpr EFI_GUID FontPackFile = "ACB93808-5A10-4A79-8446-9E7E5583E17C"_guid;

struct [[gnu::packed]] FontPackHeader {
  /// For people; the driver does not look at it.
  char Signature[6];
  uint16_t Count;
};
static_assert(sizeof(FontPackHeader) == 8 && offsetof(FontPackHeader, Count) == 6);

/// A character belongs to the first entry whose range holds it, or else to the first entry of all.
struct [[gnu::packed]] FontPackEntry {
  /// From the start of the pack.
  uint32_t Offset;
  uint32_t Size;
  char16_t FirstChar;
  char16_t LastChar;
};
static_assert(sizeof(FontPackEntry) == 12 && offsetof(FontPackEntry, Size) == 4 &&
              offsetof(FontPackEntry, FirstChar) == 8 && offsetof(FontPackEntry, LastChar) == 10);

}  // namespace foyer
