// Fonts and texts as another driver, or a damaged flash chip, might supply them.
#include "core/lib/ByteReader.h"
#include "core/lib/Services.h"
#include "core/lib/TextEscapes.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"
#include "graphics/text/GlyphCache.h"
#include "graphics/text/Lines.h"
#include "graphics/text/TextRuns.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"

using namespace foyer;
using namespace foyer::test;

FUZZ_TARGET(FontPack, input) {
  const Pool& pool = SharedFirmware().Pool;
  const size_t blocks = pool.BlocksInUse();
  {
    GlyphCache glyphs;
    if (!Failed(glyphs.Open(Buffer::Copy(input).ValueOr()))) {
      for (const char16_t character : u"Agé 日") {
        for (const int size : {16, 26}) {
          const Glyph& glyph = glyphs.Find(character, {size, size});
          if (glyph.Coverage.size() != size_t(glyph.Ink.Width) * glyph.Ink.Height) Complain("coverage of another size");
        }
      }
    }
  }
  if (pool.BlocksInUse() != blocks) Complain("the fonts leaked");
}

// Two bytes of layout flags, one of width, and a text in which each byte is a character. High ones become U+FF80 and
// up.
FUZZ_TARGET(TextEscapes, input) {
  const Pool& pool = SharedFirmware().Pool;
  static EFI_GRAPHICS_OUTPUT_PROTOCOL* output = nullptr;
  output = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  if (!gGraphicsScreen.IsRunning() && (Failed(InitGraphicsScreen(output)) || Failed(LoadFontPack())))
    Complain("no screen");

  ByteReader in(input);
  const TextStyle style = {BodyFont(), TextLayoutFlags(in.Read<uint16_t>().ValueOr())};
  const int width = in.Read<uint8_t>().ValueOr();
  // An allocation of the exact size, without a terminator, shows any read past the end.
  std::vector<char16_t> characters(in.Remaining());
  for (char16_t& character : characters) character = static_cast<char16_t>(*in.Read<int8_t>());
  const std::u16string_view text(characters.data(), characters.size());

  // FreeType keeps a few blocks from the first glyphs that it loads.
  GetStringPixelWidth(text, style.Font);
  GetStringPixelWidth(u".", style.Font);
  const size_t blocks = pool.BlocksInUse();
  if (GetPlainText(text)->size() > text.size() || StripColorEscapes(text)->size() > text.size() ||
      GetFirstTextRun(text)->size() > text.size() || SkipEscapes(text).size() > text.size()) {
    Complain("a text grew");
  }
  if (WrapTextToWidth(text, style.Font, width)->LineCount > std::ssize(text)) Complain("wrapping did not advance");
  DrawStringAt({900, 600, width, 60}, text, style);
  UpdateScreen();
  SharedFirmware().Display.Blts.clear();
  if (pool.BlocksInUse() != blocks) Complain("drawing leaked");
}
