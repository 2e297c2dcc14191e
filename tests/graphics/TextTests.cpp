/*
 * Follows text from the font pack to the screen: loading and refusing packs, measuring, rendering,
 * wrapping, splitting at colour escapes, and drawing on the layered screen. Expected positions are
 * mostly computed from the same measuring functions that the drawing is meant to agree with, and
 * two renderings are often compared with each other instead of with stored pictures. The first
 * fixture loads just the fonts, and the second starts a whole screen. Tests that change or free
 * the pack do so through its load and free functions.
 */
#include "graphics/text/DrawText.h"
#include "graphics/text/EditLine.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontPack.h"
#include "graphics/text/Lines.h"
#include "graphics/text/TextRuns.h"
#include "tests/graphics/Drawing.h"

namespace foyer::test {
namespace {

using namespace std::literals;
using testing::ElementsAre;
using testing::IsEmpty;
using enum TextLayoutFlags;

constexpr FontSize Body = {16, 16};

int Width(std::u16string_view text) { return GetStringPixelWidth(text, Body); }
std::vector<Pixel> Rendered(std::u16string_view text, FontSize font = Body) {
  return PixelsOf(RenderGlyphString(text, font, Red)->Pixels);
}
// Counts pixels with some alpha, so blank margins of a bitmap do not belong to its ink.
Rect InkOf(PixelView view) {
  return BoundsOf(view, [](Pixel pixel) { return AlphaOf(pixel) != 0; });
}

class Text : public DrawingTest {
 protected:
  void SetUp() override { ASSERT_EQ(LoadFontPack(), EFI_SUCCESS); }

  // Frees the loaded pack before replacing the file, so the result tells whether the new bytes
  // were accepted and nothing of the old pack can serve a glyph.
  EFI_STATUS Reload(Bytes pack) {
    FreeFontPack();
    pc.Volume.Put(FontPackFile, std::move(pack));
    return LoadFontPack();
  }
};

TEST_F(Text, EveryScriptHasGlyphsAndControlCodesHaveNone) {
  // What is drawn for a character that the fonts lack. It must not be empty itself, or the
  // comparisons below would prove little.
  const std::vector<Pixel> unknown = Rendered(u"\u0E01");
  ASSERT_FALSE(unknown.empty());
  for (const char16_t character : u"Añßő°Ω€Жё→★あヶ한힘简體働。：（"sv) {
    const std::vector<Pixel> glyph = Rendered({&character, 1});
    EXPECT_TRUE(!glyph.empty() && glyph != unknown) << std::hex << int{character};
  }
  // The marks, the carriage return and the lone escape character add neither pixels nor width.
  EXPECT_EQ(Rendered(u"\uFFF1"
                     "a\r\x1B\uFFF0"
                     "b"),
            Rendered(u"ab"));
}

TEST_F(Text, TheFirstRangeThatHoldsACharacterServesIt) {
  const std::vector<Pixel> unknown = Rendered(u"\u0E01");
  const std::vector<Pixel> letter = Rendered(u"A");
  Bytes pack = pc.Volume.Section(FontPackFile);
  auto* entries = reinterpret_cast<FontPackEntry*>(&pack[sizeof(FontPackHeader)]);
  // The first range now claims one character that its font cannot draw. The search stops at that
  // range, so the unknown glyph appears even if a later font has the character. The other
  // characters pass on to the later ranges.
  entries[0].FirstChar = entries[0].LastChar = u'日';
  ASSERT_EQ(Reload(pack), EFI_SUCCESS);
  EXPECT_EQ(Rendered(u"日"), unknown);
  EXPECT_NE(Rendered(u"本"), unknown);
  EXPECT_EQ(Rendered(u"A"), letter);
}

TEST_F(Text, ABadPackIsRefusedAndLeavesNothing) {
  const Bytes good = pc.Volume.Section(FontPackFile);
  FreeFontPack();
  const Census before = pc.TakeCensus();
  const auto with = [](uint32_t offset, uint32_t size) {
    return Pack(FontPackHeader{{}, 1}, FontPackEntry{offset, size, 0, 0xFFFF});
  };
  // Among these are a header without entries, an entry count with no entry behind it, data that
  // starts at offset 0, and a file cut short by 100 bytes. In two of them offset plus size wraps
  // in 32 bits, 16 + 0xFFFFFFF8 to 8 and 0xFFFFFFFF + 2 to 1, so a sum checked in 32 bits would
  // look small enough.
  for (const Bytes& pack : {Bytes(7), Pack(FontPackHeader{{}, 0}), Pack(FontPackHeader{{}, 1}), with(0, 20),
                            with(16, 0xFFFFFFF8), with(0xFFFFFFFF, 2), Bytes(good.begin(), good.end() - 100)}) {
    EXPECT_EQ(Reload(pack), EFI_UNSUPPORTED);
    EXPECT_EQ(pc.TakeCensus(), before);
    // Drawing without a font gives an empty bitmap and no error that callers must handle.
    EXPECT_THAT(Rendered(u"text"), IsEmpty());
  }
}

TEST_F(Text, TheFontsRecoverFromAnyFailedAllocation) {
  const std::vector<Pixel> expected = Rendered(u"é日");
  FreeFontPack();
  const Census before = pc.TakeCensus();
  bool struck = true;
  // Fails the first allocation, then the second and so on, until a round ends without the failure
  // striking. Measuring is included because glyphs may need memory after the pack has loaded.
  for (size_t nth = 1; struck; ++nth) {
    pc.Pool.Failure.At(nth);
    if (!Failed(LoadFontPack())) Width(u"é日");
    struck = pc.Pool.Failure.Struck();
    pc.Pool.Failure.Never();
    // Runs also when the first load succeeded, so loading over a loaded pack must succeed. What
    // the failed allocation left unfinished must not spoil the glyphs drawn now.
    ASSERT_EQ(LoadFontPack(), EFI_SUCCESS);
    EXPECT_TRUE(Rendered(u"é日") == expected) << "allocation " << nth;
    FreeFontPack();
    ASSERT_EQ(pc.TakeCensus(), before) << "allocation " << nth;
  }
}

TEST_F(Text, MeasuresAgreeOnWhereCharactersLie) {
  const auto text = u"Wil 日"sv;
  const Vector<int> offsets = *GetGlyphOffsets(text, Body);
  // One offset more than there are characters: each character lies between its own offset and the
  // next, and the last offset is the width of the text.
  ASSERT_EQ(offsets.size(), text.size() + 1);
  EXPECT_EQ(offsets.back(), Width(u"Wil ") + Body.Width);
  for (size_t i = 0; i < text.size(); ++i) {
    // One pixel short of a character's right edge it does not fit yet; exactly at the edge it
    // does.
    EXPECT_EQ(GetFittingCharCount(text, Body, offsets[i + 1] - 1), i);
    EXPECT_EQ(GetFittingCharCount(text, Body, offsets[i + 1]), i + 1);
    // The text starts at 100. For a character from 10 to 19 the middle is 114: a click there gives
    // the place before the character, and one at 115 the place after it.
    const int middle = 100 + (offsets[i] + offsets[i + 1]) / 2;
    EXPECT_EQ(GetCharIndexAtX(text, Body, 100, middle), i);
    EXPECT_EQ(GetCharIndexAtX(text, Body, 100, middle + 1), i + 1);
  }
  // A position left of the text gives its end, not its beginning.
  EXPECT_EQ(GetCharIndexAtX(text, Body, 100, 99), text.size());
}

TEST_F(Text, ABitmapIsAsLargeAsItsInk) {
  EXPECT_EQ(Rendered(u"end   "), Rendered(u"end"));
  EXPECT_THAT(Rendered(u"  "), IsEmpty());
  const TextBitmap capital = *RenderGlyphString(u"H", Body, Red);
  const TextBitmap descender = *RenderGlyphString(u"Hg", Body, Red);
  // With no ink below the baseline the height equals the ascent. Adding a descender makes the
  // bitmap taller but leaves the ascent alone.
  EXPECT_EQ(capital.Height(), capital.Ascent);
  EXPECT_EQ(descender.Ascent, capital.Ascent);
  EXPECT_GT(descender.Height(), descender.Ascent);
  // The stacked accents may not push the ascent above the height of the font.
  EXPECT_EQ(RenderGlyphString(u"Ǻ", Body, Red)->Ascent, Body.Height);

  const PixelBuffer alone = (*RenderGlyphString(u"f", Body, Red)).Pixels;
  const PixelBuffer overlapped = (*RenderGlyphString(u"fj", Body, Red)).Pixels;
  // The second letter may reach into the first one's cell. Both have the same colour, so the
  // comparison of whole pixels comes down to the alpha, which may grow but never shrink.
  EXPECT_THAT(PixelsOf(overlapped.View().Region(alone.Bounds())), testing::Pointwise(testing::Ge(), PixelsOf(alone)));

  // The colour is already blended from the ground to the ink by the alpha, and the alpha is kept
  // as well.
  for (const Pixel pixel : PixelsOf(RenderColoredText(u"Hg", Body, Blue, Red)->Pixels)) {
    EXPECT_EQ(pixel & ColorMask, AlphaBlendPixel(Red, Blue, AlphaOf(pixel)));
  }
}

TEST_F(Text, GlyphsLookTheSameAfterTheCacheHasOverflowed) {
  const std::vector<Pixel> before = Rendered(u"Setup 设置");
  std::u16string many;
  // Makes 0x6000 - 0x4E00 = 4608 different characters, which drives the glyphs of the first text
  // out of the cache before they are drawn again.
  for (char16_t character = 0x4E00; character < 0x6000; ++character) many += character;
  EXPECT_GT(RenderGlyphString(many, Body, Red)->Width(), 8192);
  EXPECT_GT(Width(many), 40000);
  // Glyphs of this size also overflow the rasteriser, which then starts again in narrower bands.
  for (const char16_t character : u"酬醒鑫餐體鹰黛鼎龄龟麟魔露警藏翻繁籍疆灌"sv) {
    EXPECT_GT(InkOf(RenderGlyphString({&character, 1}, {250, 250}, Red)->Pixels).Height, 200);
  }
  EXPECT_EQ(Rendered(u"Setup 设置"), before);
}

// Each case gives a text, a sample whose width is the limit, and the expected lines, where a bar
// stands for the null that ends a line. A line without a blank breaks one character before the
// limit: of seven zeros four would fit, so the first line takes three and the remaining four fit.
TEST_F(Text, WrappingBreaksAtBlanksAndElseOneCharacterEarly) {
  const struct {
    std::u16string_view Text, Fits, Lines;
  } cases[] = {
      {u"", u"x", u""},
      {u"one two", u"one two", u"one two|"},
      {u"one two", u"one t", u"one|two|"},
      {u"a\r\nb\n\n\nc\n", u"xx", u"a|b|||c|"},
      {u"0000000", u"0000", u"000|0000|"},
      {u" 000000", u" 000", u" 00|00|00|"},
      {u"a 日本語の文", u"a 日本語", u"a 日本|語の文|"},
      {u"abc", u"", u"a|b|c|"},
  };
  // In the case that starts with a blank, four characters fit and three are taken. The four zeros
  // left are wider than the limit, as the blank is narrower than a zero, so three fit and two are
  // taken. At width zero each line still takes one character, which keeps the loop moving.
  for (const auto& [text, fits, lines] : cases) {
    const WrappedLines wrapped = *WrapTextToWidth(text, Body, Width(fits));
    std::u16string joined(wrapped.Lines.View());
    std::ranges::replace(joined, u'\0', u'|');
    EXPECT_EQ(joined, std::u16string(lines));
    EXPECT_EQ(wrapped.LineCount, std::ranges::count(lines, u'|'));
    EXPECT_EQ(CountTextLines(wrapped.Lines), wrapped.LineCount);
  }
  // Asks for two lines from index 1, the empty one and the next. A count that runs past the end,
  // as below, is cut to the lines there are.
  EXPECT_TRUE(GetTextLineRange(u"a\0\0c\0d\0"sv, 1, 2) == u"\0c\0"sv);
  EXPECT_TRUE(GetTextLineRange(u"a\0b\0"sv, 1, 9) == u"b\0"sv);
}

TEST_F(Text, EscapesColourAndPlaceTheRunsAfterThem) {
  const auto text =
      u"a \x1B[1;31;40m\uFFF1"
      "b\x1B[0;31;40m\x1B{p40#c\x1B[1;32md\x1B[me\x1B[ \x1B{p"sv;
  std::vector<std::tuple<std::u16string, Color, int>> runs;
  for (const TextRun& run : *SplitColorRuns(text, Body, Blue))
    runs.emplace_back(run.Text.View(), run.Foreground, run.XOffset);
  // An offset of -1 means that the run follows the previous one. The number in a placing escape is
  // doubled, 40 to 80. A colour escape with fewer than three numbers goes back to the default
  // colour, and a sequence that is not finished stays in the text.
  EXPECT_EQ(runs, (decltype(runs){{u"a ", Blue, -1},
                                  {u"b", 0xFF1010, -1},
                                  {u"c", 0x980000, 80},
                                  {u"d", Blue, -1},
                                  {u"e\x1B[ \x1B{p", Blue, -1}}));
  EXPECT_TRUE(*GetPlainText(text) == u"a bcde\x1B[ \x1B{p");
  EXPECT_TRUE(*GetFirstTextRun(text) == u"a");
  EXPECT_TRUE(*GetFirstTextRun(u"word   ") == u"word");
  EXPECT_TRUE(*GetPlainText(u"\x1B[m") == u"");
  // A text without escapes yields no runs at all, so callers have to draw it as it is.
  EXPECT_TRUE(SplitColorRuns(u"plain", Body, Blue)->empty());
}

TEST_F(Text, LinesAreAlignedInTheirBoxOnTheBaseline) {
  const TextBitmap line = *RenderGlyphString(u"HH", Body, Red);
  // The bitmap starts at its ink, so it is moved down until its baseline lies where the font
  // height puts it. With an ascent of 12 in a 16 pixel font, that is four pixels.
  const Rect ink = InkOf(line.Pixels).MovedBy({0, Body.Height - line.Ascent});
  const int spare = 100 - line.Width();
  // A line is 22 pixels high, so in a box of 60 it stands at (60 - 22) / 2 = 19 when centred and
  // at 38 at the bottom. Center wins over Right.
  const std::pair<TextLayoutFlags, Point> placements[] = {
      {Left, {0, 19}}, {Top | Indent, {2, 0}}, {Bottom | Right, {spare, 38}}, {Center | Right, {spare / 2, 19}}};
  for (const auto& [flags, offset] : placements) {
    EXPECT_EQ(InkOf(*RenderTextBitmap({100, 60}, u"HH", {Body, flags})), ink.MovedBy(offset));
  }

  // An empty box grows to fit the text.
  EXPECT_EQ(RenderTextBitmap(Extent{}, u"HH", {Body})->Size(), (Extent{line.Width(), 22}));
  const PixelBuffer two = *RenderTextBitmap({40, 0}, u"HH HH", {Body, Wrap});
  EXPECT_EQ(InkOf(two).Height, ink.Height + 22);
  EXPECT_EQ(PixelsOf(*RenderTextBitmap({40, 44}, u"HH\0HH\0"sv, {Body, Wrap | LineList})), PixelsOf(two));
  // There is room for one line, and the second is left out entirely.
  EXPECT_EQ(InkOf(*RenderTextBitmap({40, 22}, u"HH HH", {Body, Wrap})), ink);
}

class TextOnScreen : public ScreenTest {
 protected:
  static constexpr Rect Row = {10, 300, 200, 28};

  void SetUp() override { Start(); }

  /// What the row shows after `draw`, on a black ground.
  template <typename Draw>
  std::vector<uint32_t> Look(Draw draw) {
    // The black ground is flushed first, so the rectangles kept from the second update come from
    // the drawing alone. The ground covers the whole row, which lets two looks be compared.
    AddOneShotLayer({}, Plain({400, 400}, 0));
    Update();
    EXPECT_EQ(draw(), EFI_SUCCESS);
    sent = Update();
    return Shown(Row);
  }

  std::vector<uint32_t> LookOf(std::u16string_view text, Rect box = Row, TextLayoutFlags flags = Ellipsis) {
    return Look([&] { return DrawStringAt(box, text, {Body, flags}); });
  }

  std::vector<Rect> sent;
};

TEST_F(TextOnScreen, TooLongALineEndsInDotsIfThereIsRoomForThem) {
  // A box exactly as wide as the sample text, so the cases can name their room in characters.
  const auto box = [](std::u16string_view fits) { return Rect{Row.X, Row.Y, Width(fits), Row.Height}; };
  EXPECT_EQ(LookOf(u"0123456789", box(u"01234567")), LookOf(u"0123..."));
  EXPECT_EQ(LookOf(u"0123456789", box(u"0123456789")), LookOf(u"0123456789"));
  // In a box two digits wide the dots find no room, and the text is just cut off.
  EXPECT_EQ(LookOf(u"0123456789", box(u"01")), LookOf(u"01"));
  EXPECT_EQ(LookOf(u"\x1B[m0123456789", box(u"01234567")), LookOf(u"0123..."));
  LookOf(u"");
  EXPECT_THAT(sent, IsEmpty());
}

TEST_F(TextOnScreen, EachRunFollowsTheLastOrStandsWhereItWasPlaced) {
  LookOf(u"日\x1B[1;31;40m日\x1B[1;32;40m\x1B{p50#日\x1B{p999#beyond");
  EXPECT_EQ(sent.front(), Row);
  // Anti-aliased edges are darker than the full colour, so a pixel counts when its red clearly
  // outweighs its green, and the other way round below.
  const auto reddish = [](Pixel pixel) { return pixel >> 16 > 2 * (pixel >> 8 & 0xFF) + 64; };
  const auto greenish = [](Pixel pixel) { return (pixel >> 8 & 0xFF) > 2 * (pixel >> 16) + 64; };
  const PixelView top = gGraphicsScreen.LastFlushed.View().Region({0, 0, 400, 400});
  // The second character starts 16 pixels after the row's left edge, so its middle is at 34. The
  // placed one is at 2 * 50 = 100, measured from the edge of the screen and not from the row.
  EXPECT_NEAR(BoundsOf(top, reddish).Center().X, Row.X + 16 + 8, 1);
  EXPECT_NEAR(BoundsOf(top, greenish).Center().X, 100 + 8, 1);

  LookOf(u"one\n\x1B[mtwo", Row, Left);
  EXPECT_THAT(sent, ElementsAre(Row, Row.MovedBy({0, 22})));
}

TEST_F(TextOnScreen, ControlsAndAttributesHaveTheirColours) {
  Look([] { return DrawControlText(Row, u"■", Body, true, false); });
  // The highlight reaches two pixels past the right end of the row.
  EXPECT_EQ(Find(Colors::Selection), (Rect{Row.X, Row.Y, Row.Width + 2, Row.Height}));
  EXPECT_FALSE(Find(Colors::SelectedText).Empty());

  Look([] { return DrawControlText(Row, u"■", Body, true, true); });
  EXPECT_TRUE(Find(Colors::Selection).Empty());
  EXPECT_FALSE(Find(Colors::DisabledText).Empty());

  // The low four bits of the attribute choose the text colour and the high ones the ground, so
  // 0x1F has ground 1.
  Look([] { return DrawTextWithAttribute(Row.Origin(), u"■ ■", Body, 0x1F); });
  EXPECT_EQ(Find(TextColorPalette[1]), sent.at(0));
  EXPECT_TRUE(Find(TransparentColorKey).Empty());
}

TEST_F(TextOnScreen, TheEditLineShowsItsCaretOrItsSelection) {
  EditLine line = {.Text = u"abc", .Font = Body, .Open = true, .Editing = true, .Caret = 2, .ShowCaret = true};
  const auto draw = [&] { return DrawEditLine(Row, line); };
  Look(draw);
  // The text begins eight pixels into the row, and the caret follows the width of the characters
  // before it. Its 14 pixels are centred in the row of 28.
  EXPECT_EQ(Find(0x070603), (Rect{Row.X + 8 + Width(u"ab"), Row.Y + 7, 1, 14}));
  EXPECT_EQ(Find(0x008E99), Row.Inset(1));

  line.ImageBackground = true;
  // A caret beyond the text is shown at its end, after the third character.
  line.Caret = 99;
  Look(draw);
  EXPECT_EQ(Find(Colors::SelectedText).X, Row.X + 8 + Width(u"abc"));

  line.Editing = false;
  Look(draw);
  // Without editing, the text is marked as a whole, with a border of two pixels around its ink.
  EXPECT_EQ(Find(Colors::Selection).Size(), RenderGlyphString(u"abc", Body, Red)->Pixels.Bounds().Inset(-2).Size());
}

}  // namespace
}  // namespace foyer::test
