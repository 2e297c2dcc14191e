#include "graphics/text/DrawText.h"

#include <algorithm>

#include "graphics/raster/Shapes.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "graphics/text/Lines.h"
#include "graphics/text/TextRuns.h"

namespace foyer {
namespace {

using enum TextLayoutFlags;

constexpr int IndentWidth = 2;
constexpr Color PlacedRunBackground = 0x3C3C3C;
constexpr TextLayoutFlags BackgroundShapes = Rectangle | Rounded | RoundedTop | RoundedBottom;

/// A text, broken into the lines that it has in a box of some width.
class TextBlock {
 public:
  EFI_STATUS Break(std::u16string_view text, const TextStyle& style, int width) {
    wraps_ = Has(style.Flags, Wrap) && width > 0;
    lines_ = text;
    if (wraps_ && !Has(style.Flags, LineList)) {
      wrapped_ = TRY(WrapTextToWidth(text, style.Font, width)).Lines;
      lines_ = wrapped_;
    }
    count_ = wraps_ ? CountTextLines(lines_) : 1;
    return EFI_SUCCESS;
  }

  bool Wraps() const { return wraps_; }
  int LineCount() const { return count_; }

  std::u16string_view TakeLine() {
    return wraps_ ? NextLine(lines_) : std::u16string_view(lines_.data(), std::min(lines_.find(u'\0'), lines_.size()));
  }

 private:
  String wrapped_;
  std::u16string_view lines_;
  int count_ = 0;
  bool wraps_ = false;
};

/// Answers whether there is one.
bool DrawBackground(Canvas canvas, const TextStyle& style) {
  if (IsColorKey(style.Background) || !Has(style.Flags, BackgroundShapes)) return false;
  const ShapeStyle outline = Has(style.Flags, Rectangle)    ? ShapeStyle::Solid
                             : Has(style.Flags, Rounded)    ? ShapeStyle::Rounded
                             : Has(style.Flags, RoundedTop) ? ShapeStyle::RoundedTop
                                                            : ShapeStyle::RoundedBottom;
  RenderShapeBitmap(canvas, {.Style = outline | ShapeStyle::Filled,
                             .Outline = style.Background,
                             .Fill = style.Background,
                             .Radius = style.Radius});
  return true;
}

int FirstLineTop(const TextStyle& style, int height, int lineCount) {
  if (Has(style.Flags, Top) || height == style.Font.LineHeight()) return 0;
  const int spare = height - lineCount * style.Font.LineHeight();
  return Has(style.Flags, Bottom) ? spare : spare / 2;
}

void PutLine(Canvas canvas, int top, const TextBitmap& line, const TextStyle& style, bool blend) {
  const int spare = canvas.Width() - line.Width();
  const int x = Has(style.Flags, Center)   ? spare / 2
                : Has(style.Flags, Right)  ? spare
                : Has(style.Flags, Indent) ? IndentWidth
                                           : 0;
  BlendPixelRect(canvas, {x, top + style.Font.Height - line.Ascent}, line.Pixels, blend);
}

/// Paints the background, and then the lines that `nextLine` renders one after the other.
EFI_STATUS DrawLines(Canvas canvas, const TextStyle& style, int count, FunctionRef<Result<TextBitmap>()> nextLine) {
  const bool blend = DrawBackground(canvas, style) || Has(style.Flags, Blend);
  const int lineHeight = style.Font.LineHeight();
  int top = FirstLineTop(style, canvas.Height(), count);
  for (; count > 0 && top + lineHeight <= canvas.Height(); --count, top += lineHeight) {
    PutLine(canvas, top, TRY(nextLine()), style, blend);
  }
  return EFI_SUCCESS;
}

EFI_STATUS DrawBlock(Canvas canvas, TextBlock& block, const TextStyle& style) {
  return DrawLines(canvas, style, block.LineCount(),
                   [&] { return RenderGlyphString(block.TakeLine(), style.Font, style.Foreground); });
}

/// The text, or with `Ellipsis` as much of it as leaves room for three dots in a box that has a width.
Result<String> FitToWidth(std::u16string_view text, const TextStyle& style, int width) {
  constexpr std::u16string_view Dots = u"...";
  const size_t fitting =
      Has(style.Flags, Ellipsis) && width > 0 ? GetFittingCharCount(text, style.Font, width) : text.size();
  String fitted = TRY(String::Copy({text.data(), fitting}));
  if (fitting < text.size() && fitting > Dots.size()) {
    fitted.Truncate(fitting - Dots.size() - 1);
    TRY(fitted.Append(Dots));
  }
  return fitted;
}

EFI_STATUS CreateStringLayerEllipsis(Rect box, std::u16string_view text, const TextStyle& style) {
  return CreateStringLayer(box, TRY(FitToWidth(text, style, box.Width)), style);
}

/// Each run's layer reaches to the end of the line, and those after it cover what it does not need.
EFI_STATUS DrawColorRuns(Rect line, std::span<const TextRun> runs, TextStyle style) {
  const Color background = style.Background;
  int cursor = line.X;
  for (const TextRun& run : runs) {
    const bool placed = run.XOffset != TextRun::AfterPrevious;
    const int x = placed ? run.XOffset : cursor;
    style.Foreground = run.Foreground;
    style.Background = background;
    if (placed && Has(style.Flags, CenterPlacedRuns)) {
      style.Flags = Without(style.Flags, Left) | Center;
      if (IsColorKey(background)) style.Background = PlacedRunBackground;
    }

    const bool bounded = line.Width > 0;
    if (x >= (bounded ? line.Right() : gGraphicsScreen.Width)) continue;
    const Rect box = {x, line.Y, bounded ? line.Right() - x : 0, line.Height};
    const String text = TRY(FitToWidth(run.Text, style, box.Width));
    TRY(CreateStringLayer(box, text, style));
    cursor = x + GetStringPixelWidth(text, style.Font);
  }
  return EFI_SUCCESS;
}

EFI_STATUS DrawEscapedLine(Point position, int width, std::u16string_view text, const TextStyle& style) {
  const Rect line = Rect::At(position, {width, ActiveLayout().RowHeight});
  if (!HasTextEscapes(text)) return CreateStringLayerEllipsis(line, text, style);
  return DrawColorRuns(line, TRY(SplitColorRuns(text, style.Font, style.Foreground)), style);
}

}  // namespace

EFI_STATUS RenderTextBitmap(Canvas canvas, std::u16string_view text, const TextStyle& style) {
  TextBlock block;
  TRY(block.Break(text, style, canvas.Width()));
  return DrawBlock(canvas, block, style);
}

Result<PixelBuffer> RenderTextBitmap(Extent size, std::u16string_view text, const TextStyle& style) {
  // There is nothing in a new buffer to blend with.
  TextStyle copying = style;
  copying.Flags = Without(style.Flags, Blend);
  TextBlock block;
  TRY(block.Break(text, style, size.Width));

  if (block.Wraps()) {
    if (size.Height == 0) size.Height = block.LineCount() * style.Font.LineHeight();
    PixelBuffer pixels = TRY(AllocatePixelBuffer(size));
    TRY(DrawBlock(pixels, block, copying));
    return pixels;
  }
  TextBitmap line = TRY(RenderGlyphString(block.TakeLine(), style.Font, style.Foreground));
  PixelBuffer pixels =
      TRY(AllocatePixelBuffer({std::max(size.Width, line.Width()), std::max(size.Height, style.Font.LineHeight())}));
  TRY(DrawLines(pixels, copying, 1, [&]() -> Result<TextBitmap> { return std::move(line); }));
  return pixels;
}

EFI_STATUS CreateStringLayer(Rect box, std::u16string_view text, const TextStyle& style) {
  if (text.empty()) return EFI_SUCCESS;
  if (Has(style.Flags, Indent)) box.Width += IndentWidth;
  // A layer with a background is opaque, so all of it has to be painted.
  TextStyle filled = style;
  filled.Flags = style.Flags | Rectangle;
  PixelBuffer pixels = TRY(RenderTextBitmap(box.Size(), text, filled));
  return AddOneShotLayer(box.Origin(), std::move(pixels), {.PerPixelAlpha = IsColorKey(style.Background)});
}

EFI_STATUS DrawStringAt(Rect box, std::u16string_view text, const TextStyle& style) {
  if (!HasTextEscapes(text)) return CreateStringLayerEllipsis(box, text, style);
  if (Has(style.Flags, Ellipsis)) return DrawEscapedLine(box.Origin(), box.Width, NextLine(text), style);

  const WrappedLines wrapped = TRY(WrapTextToWidth(text, style.Font, box.Width > 0 ? box.Width : INT32_MAX));
  std::u16string_view lines = wrapped.Lines;
  for (int y = box.Y; !lines.empty() && y < gGraphicsScreen.Height; y += style.Font.LineHeight()) {
    TRY(DrawEscapedLine({box.X, y}, box.Width, NextLine(lines), style));
  }
  return EFI_SUCCESS;
}

EFI_STATUS DrawTextWithAttribute(Point position, std::u16string_view text, FontSize font, uint8_t attribute) {
  const int foreground = attribute & 0xF;
  const int background = attribute >> 4;
  return DrawStringAt(Rect::At(position, {}), text,
                      {.Font = font,
                       .Foreground = TextColorPalette[foreground],
                       .Background = background == foreground ? TransparentColorKey : TextColorPalette[background]});
}

EFI_STATUS DrawControlText(Rect box, std::u16string_view text, FontSize font, bool selected, bool disabled) {
  TextStyle style = {font, Left | Ellipsis | Indent | CenterPlacedRuns | Rectangle};
  if (disabled) {
    style.Foreground = Colors::DisabledText;
  } else if (selected) {
    style.Foreground = Colors::SelectedText;
    style.Background = Colors::Selection;
  }
  return DrawStringAt(box, text, style);
}

}  // namespace foyer
