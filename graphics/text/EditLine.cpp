#include "graphics/text/EditLine.h"

#include <algorithm>

#include "graphics/FvImage.h"
#include "graphics/raster/Primitives.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"

namespace foyer {
namespace {

constexpr Color BoxOutline = Colors::Black;
constexpr Color OpenBoxOutline = 0x008E99;
constexpr Color BoxFill = 0xE6E6E6;
constexpr Color BoxCaret = 0x070603;
constexpr Color PictureText = 0xC8C8C8;

/// `drop` moves a line down from the middle of the field.
Point TextPosition(Canvas field, int x, const TextBitmap& text, FontSize font, int drop) {
  return {x, text.CenteredTop(field.Height(), font) + drop};
}

void DrawCaret(Canvas field, const EditLine& line, int textX, int drop, Color color) {
  if (!line.ShowCaret) return;
  const std::u16string_view before(line.Text.data(), std::min(line.Caret, line.Text.size()));
  const int x = line.Text.empty() ? ActiveLayout().EditTextInset : textX + GetStringPixelWidth(before, line.Font);
  const int height = line.Font.Height - 2;
  DrawVLine(field, {x, (field.Height() - height) / 2 + drop}, height, color);
}

Color TextColorOnPicture(const EditLine& line) {
  if (line.Attribute == 0 || (line.Editing && line.Open)) return line.Editing ? PictureText : Colors::SelectedText;
  return TextColorPalette[line.Attribute & 0xF];
}

EFI_STATUS DrawOnPicture(Point position, const EditLine& line) {
  const ScreenLayout& layout = ActiveLayout();
  const auto [margin, drop] = layout.EditLineMetrics;
  const FvImage picture = LoadFvImage(layout.EditLineImage);
  PixelBuffer field = TRY(PixelBuffer::Copy(picture.Pixels));
  const TextBitmap text = TRY(RenderGlyphString(line.Text, line.Font, TextColorOnPicture(line)));
  const Point centered = field.Bounds().Centered(text.Size());

  const int x = line.Editing && !line.Open ? centered.X : layout.EditTextInset;
  const bool selected = !line.Editing && !line.Text.empty();
  if (selected) {
    FillRect(field, {x - margin, centered.Y + drop - 2, text.Width() + 2 * margin, text.Height() + 2 * margin},
             Colors::Selection);
  }
  BlendPixelRect(field, TextPosition(field, x, text, line.Font, drop), text.Pixels);
  DrawCaret(field, line, x, drop, selected ? Colors::White : Colors::SelectedText);
  return AddOneShotLayer(position, std::move(field), {.PerPixelAlpha = picture.HasAlpha, .KeyTransparent = true});
}

EFI_STATUS DrawInBox(Rect area, const EditLine& line) {
  PixelBuffer field = TRY(AllocatePixelBuffer(area.Size(), BoxFill));
  DrawRect(field, field.Bounds(), BoxOutline);
  if (line.Open) DrawRect(field, field.Bounds().Inset(1), OpenBoxOutline);

  // The text is copied with its background, so that its own rectangle shows as the selection.
  const TextBitmap text =
      TRY(line.Editing ? RenderColoredText(line.Text, line.Font, BoxFill, Colors::Black)
                       : RenderColoredText(line.Text, line.Font, Colors::Selection, Colors::SelectedText));
  const int x = ActiveLayout().EditPopupBox.TextInset;
  WritePixelRect(field, TextPosition(field, x, text, line.Font, 0), text.Pixels);
  DrawCaret(field, line, x, 0, BoxCaret);
  return AddOneShotLayer(area.Origin(), std::move(field));
}

}  // namespace

EFI_STATUS DrawEditLine(Rect area, const EditLine& line) {
  return line.ImageBackground ? DrawOnPicture(area.Origin(), line) : DrawInBox(area, line);
}

}  // namespace foyer
