// FreeType on the faces of a font pack: from a character and a size to a glyph.
#pragma once

#include "core/lib/Vector.h"
#include "graphics/Geometry.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace foyer {

struct Glyph {
  /// In whole pixels.
  int Advance = 0;
  /// From the pen's place on the baseline. Empty for a blank.
  Rect Ink;
  /// One byte for each pixel of `Ink`, row after row.
  ByteSpan Coverage;
};

class FontEngine {
 public:
  FontEngine() = default;
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;
  ~FontEngine() { Stop(); }

  /// Refuses a pack without entries, with an entry outside it, or with a font that FreeType cannot open.
  [[nodiscard]] EFI_STATUS Open(Buffer pack);

  /// The coverage lasts until the next call. A glyph that is out of all proportion to the size is an error.
  Result<Glyph> Render(char16_t character, FontSize size);

 private:
  struct Face {
    char16_t FirstChar;
    char16_t LastChar;
    FT_FaceRec_* Handle;
    /// Scaling a face runs its hinting program, so it is done only when the size changes.
    FontSize ScaledTo;
  };

  EFI_STATUS Restart();
  void Stop();
  Face& FindFaceForChar(char16_t character);

  Buffer pack_;
  FT_LibraryRec_* library_ = nullptr;
  Vector<Face> faces_;
};

}  // namespace foyer
