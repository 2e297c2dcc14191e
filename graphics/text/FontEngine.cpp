#include "graphics/text/FontEngine.h"

#include <freetype/freetype.h>
#include <freetype/ftsystem.h>

#include "core/lib/ByteReader.h"
#include "core/lib/Scope.h"
#include "graphics/text/FontPack.h"

namespace foyer {
namespace {

constexpr int MaximumFontSize = 256;
/// No real glyph is wider or higher than this many times its font's size.
constexpr int MaximumGlyphScale = 4;
/// FreeType's lengths count 64ths of a pixel.
constexpr int FractionBits = 6;

/// FreeType does not check every allocation, and does not recover from all that it checks. So once one has failed all
/// fail, which makes it give up at the next check, and it is then started anew.
constinit bool gOutOfMemory = false;

void* FontMemRealloc(FT_Memory, long oldSize, long newSize, void* block) {
  if (gOutOfMemory) return nullptr;
  void* resized = ReallocPool(block, static_cast<size_t>(oldSize), static_cast<size_t>(newSize));
  gOutOfMemory = resized == nullptr;
  return resized;
}

void* FontMemAlloc(FT_Memory memory, long size) { return FontMemRealloc(memory, 0, size, nullptr); }
void FontMemFree(FT_Memory, void* block) { FreePool(block); }

constinit FT_MemoryRec_ gFontMemory = {nullptr, FontMemAlloc, FontMemFree, FontMemRealloc};

bool IsUsable(FontSize size) {
  return size.Width > 0 && size.Width <= MaximumFontSize && size.Height > 0 && size.Height <= MaximumFontSize;
}

/// Loading a glyph already gives the place and size that its bitmap would have.
bool IsInProportion(const FT_GlyphSlotRec& slot, FontSize size) {
  const auto fits = [](int64_t length, int64_t fontSize) {
    return length >= -MaximumGlyphScale * fontSize && length <= MaximumGlyphScale * fontSize;
  };
  return slot.advance.x >= 0 && fits(slot.advance.x >> FractionBits, size.Width) &&
         fits(slot.bitmap_left, size.Width) && fits(slot.bitmap.width, size.Width) &&
         fits(slot.bitmap_top, size.Height) && fits(slot.bitmap.rows, size.Height);
}

}  // namespace

EFI_STATUS FontEngine::Open(Buffer pack) {
  pack_ = std::move(pack);
  return Restart();
}

void FontEngine::Stop() {
  faces_.Reset();
  if (library_ != nullptr) FT_Done_FreeType(std::exchange(library_, nullptr));
}

EFI_STATUS FontEngine::Restart() {
  Stop();
  gOutOfMemory = false;
  Finally stop([this] { Stop(); });
  ByteReader in(pack_, EFI_UNSUPPORTED);
  const auto header = TRY(in.Read<FontPackHeader>());
  if (header.Count == 0 || FT_Init_FreeType(&library_) != FT_Err_Ok) return EFI_UNSUPPORTED;

  for (int i = 0; i < header.Count; ++i) {
    const auto entry = TRY(in.Read<FontPackEntry>());
    ByteReader fonts(pack_, EFI_UNSUPPORTED);
    TRY(fonts.Seek(entry.Offset));
    const ByteSpan font = TRY(fonts.Take(entry.Size));
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library_, font.data(), static_cast<FT_Long>(font.size()), 0, &face) != FT_Err_Ok) {
      return EFI_UNSUPPORTED;
    }
    TRY(faces_.Append({entry.FirstChar, entry.LastChar, face, {}}));
  }
  if (gOutOfMemory) return EFI_OUT_OF_RESOURCES;
  stop.Dismiss();
  return EFI_SUCCESS;
}

FontEngine::Face& FontEngine::FindFaceForChar(char16_t character) {
  for (Face& face : faces_) {
    if (character >= face.FirstChar && character <= face.LastChar) return face;
  }
  return faces_[0];
}

Result<Glyph> FontEngine::Render(char16_t character, FontSize size) {
  if (!IsUsable(size)) return EFI_UNSUPPORTED;
  if (gOutOfMemory || faces_.empty()) TRY(Restart());
  Face& face = FindFaceForChar(character);
  if (face.ScaledTo != size) {
    face.ScaledTo = {};
    if (FT_Set_Pixel_Sizes(face.Handle, size.Width, size.Height) != FT_Err_Ok) return EFI_LOAD_ERROR;
    face.ScaledTo = size;
  }
  if (FT_Load_Char(face.Handle, character, FT_LOAD_DEFAULT) != FT_Err_Ok || gOutOfMemory) return EFI_LOAD_ERROR;
  FT_GlyphSlotRec& slot = *face.Handle->glyph;
  if (!IsInProportion(slot, size)) return EFI_LOAD_ERROR;

  Glyph glyph = {.Advance = static_cast<int>(slot.advance.x >> FractionBits)};
  if (slot.outline.n_contours == 0) return glyph;
  if (FT_Render_Glyph(&slot, FT_RENDER_MODE_NORMAL) != FT_Err_Ok) return EFI_LOAD_ERROR;
  const FT_Bitmap& bitmap = slot.bitmap;
  if (bitmap.pitch != static_cast<int>(bitmap.width)) return EFI_LOAD_ERROR;
  glyph.Ink = {slot.bitmap_left, -slot.bitmap_top, bitmap.pitch, static_cast<int>(bitmap.rows)};
  glyph.Coverage = {bitmap.buffer, size_t{bitmap.width} * bitmap.rows};
  return glyph;
}

}  // namespace foyer

// FreeType asks its host system for a memory manager.
extern "C" FT_Memory FT_New_Memory() { return &foyer::gFontMemory; }
extern "C" void FT_Done_Memory(FT_Memory) {}
