#include "ui/widgets/EditField.h"

#include <algorithm>

#include "graphics/screen/Screen.h"
#include "graphics/text/EditLine.h"
#include "graphics/text/Font.h"

namespace foyer {
namespace {

constexpr std::u16string_view Ellipsis = u"...";

EFI_STATUS CutToWidth(String& text, FontSize font, int width) {
  if (GetStringPixelWidth(text, font) <= width) return EFI_SUCCESS;
  text.Truncate(GetFittingCharCount(text, font, width - GetStringPixelWidth(Ellipsis, font)));
  return text.Append(Ellipsis);
}

}  // namespace

UiEditField::UiEditField(FieldLook look) : Font(BodyFont()), look_(look) {}

EFI_STATUS UiEditField::SetFocus(bool focus) {
  if (focus != Focused) Editor.EndEdit();
  Focused = focus;
  return EFI_SUCCESS;
}

Rect UiEditField::TextArea() const {
  const int inset = ActiveLayout().EditTextInset;
  return {Bounds.X + inset, Bounds.Y, Bounds.Width - 2 * inset, Bounds.Height};
}

Result<String> UiEditField::ShownText() const {
  if (!Masked) return String::Copy(Editor.Text());
  String mask = TRY(String::WithLength(Editor.Text().size()));
  std::ranges::fill(mask, u'*');
  return mask;
}

std::u16string_view UiEditField::ScrollToCaret(std::u16string_view text) {
  const int room = TextArea().Width;
  const auto fits = [&](size_t first, size_t end) {
    return GetFittingCharCount(text.substr(first, end - first), Font, room) == end - first;
  };
  firstShown_ = std::min(firstShown_, Editor.Caret());
  while (!fits(firstShown_, Editor.Caret())) ++firstShown_;
  // Text that had scrolled out comes back when there is room for it again.
  while (firstShown_ > 0 && fits(firstShown_ - 1, text.size())) --firstShown_;
  text.remove_prefix(firstShown_);
  return text.substr(0, GetFittingCharCount(text, Font, room));
}

EFI_STATUS UiEditField::Draw() {
  String text = TRY(ShownText());
  EditLine line = {
      .Font = Font, .Editing = true, .ImageBackground = look_ == FieldLook::Picture, .Attribute = Attribute};
  if (Focused) {
    line.Text = ScrollToCaret(text);
    line.Open = line.Editing = Editor.IsEditing();
    line.Caret = Editor.Caret() - firstShown_;
    line.ShowCaret = Editor.IsCaretLit();
  } else {
    firstShown_ = 0;
    TRY(CutToWidth(text, Font, TextArea().Width));
    line.Text = text;
  }
  return DrawEditLine(Bounds, line);
}

EFI_STATUS UiEditField::PlaceCaret(int pointerX) {
  const String text = TRY(ShownText());
  const size_t first = std::min(firstShown_, text.size());
  const int left = TextArea().X;
  Editor.MoveCaretTo(first + GetCharIndexAtX(text.View().substr(first), Font, left, std::max(pointerX, left)));
  return EFI_SUCCESS;
}

EFI_STATUS UiEditField::HandleAction(ActionRecord& action) {
  if (action.IsTimer()) return Focused && Editor.Blink() ? EFI_SUCCESS : EFI_UNSUPPORTED;
  if (action.CodeIn(Bounds) == ActionMouseClick) return PlaceCaret(action.Mouse.Position.X);
  if (!action.IsKey()) return EFI_UNSUPPORTED;
  if (Editor.ApplyEditingKey(action.Code())) return EFI_SUCCESS;
  if (!IsPrintableAscii(action.Key.UnicodeChar)) return EFI_UNSUPPORTED;
  Editor.Type(action.Key.UnicodeChar);
  return EFI_SUCCESS;
}

}  // namespace foyer
