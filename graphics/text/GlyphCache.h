// Rendered glyphs, kept by character and size. When the cache is full it starts afresh.
#pragma once

#include "graphics/text/FontEngine.h"

namespace foyer {

class GlyphCache {
 public:
  [[nodiscard]] EFI_STATUS Open(Buffer pack);

  /// The glyph lasts until the next call. One that cannot be rendered has no advance and no ink.
  const Glyph& Find(char16_t character, FontSize size);

 private:
  struct Slot {
    bool Used = false;
    char16_t Character = 0;
    FontSize Size;
    Glyph Rendered;
  };

  /// The slot that holds the glyph, or the free one where it belongs.
  Slot& Probe(char16_t character, FontSize size);
  const Glyph& Add(char16_t character, FontSize size);
  void Clear();

  FontEngine engine_;
  Vector<Slot> slots_;
  size_t usedSlots_ = 0;
  Buffer coverage_;
  size_t usedCoverage_ = 0;
};

}  // namespace foyer
