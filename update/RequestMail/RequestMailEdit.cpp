// Editing on the request page: the single-line contact fields with their sideways view, and the description with its
// wrapped lines, CR LF line breaks, a view of whole lines and its scroll bar.
#include <algorithm>

#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "graphics/text/Lines.h"
#include "update/RequestMail/RequestMail.h"

namespace foyer {
namespace {

using enum RequestMailFieldLocate;

constexpr std::u16string_view LineBreak = u"\r\n";

/// Line breaks are typed with Enter only, so that no lone CR or LF reaches the mail; a key without a character is not
/// put in, as it would end the text there.
bool IsTypedCharacter(const ActionRecord& action) {
  const char16_t character = action.Key.UnicodeChar;
  return action.Key.ScanCode == 0 && character != 0 && character != u'\r' && character != u'\n';
}

bool EndsWithBreak(std::u16string_view text, size_t at) { return at >= 2 && text.substr(at - 2, 2) == LineBreak; }
bool StartsWithBreak(std::u16string_view text, size_t at) {
  return text.substr(std::min(at, text.size()), 2) == LineBreak;
}

/// The index of the character whose left half holds `px`, or the text's length when `px` lies beyond it. Positions
/// are relative to character `first`.
size_t CharacterAt(std::span<const int> offsets, size_t first, int px) {
  const size_t length = offsets.size() - 1;
  const int origin = offsets[std::min(first, length)];
  if (px >= offsets[length] - origin) return length;
  size_t i = first;
  while (i < length && px >= offsets[i] - origin) ++i;
  if (i > first) --i;
  const int left = offsets[i] - origin;
  const int right = offsets[std::min(i + 1, length)] - origin;
  if (px > left + (right - left) / 2) ++i;
  return std::min(i, length);
}

}  // namespace

// The contact fields.

RequestMailTextField* RequestMailPage::FocusedField() {
  const auto locate = static_cast<uint32_t>(fieldLocate_);
  if (fieldLocate_ == MOUSE_SUBJECT_AREA || fieldLocate_ == KEY_SUBJECT_AREA) return &fields_.back();
  if (locate >= static_cast<uint32_t>(MOUSE_NAME_AREA) && locate <= static_cast<uint32_t>(MOUSE_OS_AREA)) {
    return &fields_[locate - static_cast<uint32_t>(MOUSE_NAME_AREA)];
  }
  if (locate >= static_cast<uint32_t>(KEY_NAME_AREA) && locate <= static_cast<uint32_t>(KEY_OS_AREA)) {
    return &fields_[locate - static_cast<uint32_t>(KEY_NAME_AREA)];
  }
  return nullptr;
}

EFI_STATUS RequestMailPage::FieldKey(ActionRecord& action, RequestMailTextField& field) {
  String& text = field.Text;
  const size_t length = text.size();
  bool consumed = true;
  switch (action.Code()) {
    case ActionLeft:
      consumed = length > 0 && field.Cursor > 0;
      if (consumed) --field.Cursor;
      break;
    case ActionRight:
      consumed = length > 0;
      if (consumed) field.Cursor = static_cast<uint16_t>(std::min<size_t>(field.Cursor + 1U, length));
      break;
    case ActionHome: field.Cursor = 0; break;
    case ActionEnd: field.Cursor = static_cast<uint16_t>(length); break;
    case ActionBackspace: {
      consumed = field.Cursor > 0;
      if (!consumed) break;
      String shorter = TRY(String::Copy(text.View().substr(0, field.Cursor - 1U)));
      TRY(shorter.Append(text.View().substr(field.Cursor)));
      text = std::move(shorter);
      --field.Cursor;
      break;
    }
    case ActionDelete: {
      if (field.Cursor >= length) break;
      String shorter = TRY(String::Copy(text.View().substr(0, field.Cursor)));
      TRY(shorter.Append(text.View().substr(field.Cursor + 1U)));
      text = std::move(shorter);
      break;
    }
    case ActionEscape: return EFI_ABORTED;
    case ActionTab: MoveFocusOn(fieldLocate_); return EFI_SUCCESS;
    case ActionEnter:
    case ActionUp:
    case ActionDown:
    case ActionPageUp:
    case ActionPageDown: consumed = false; break;
    default: {
      consumed = IsTypedCharacter(action) && length + 1 < field.MaxChars;
      if (!consumed) break;
      String longer = TRY(String::Copy(text.View().substr(0, field.Cursor)));
      TRY(longer.Append(action.Key.UnicodeChar));
      TRY(longer.Append(text.View().substr(field.Cursor)));
      text = std::move(longer);
      ++field.Cursor;
      break;
    }
  }
  if (!consumed) return EFI_UNSUPPORTED;
  const auto locate = static_cast<uint32_t>(fieldLocate_);
  if (locate >= static_cast<uint32_t>(MOUSE_SUBJECT_AREA) && locate <= static_cast<uint32_t>(MOUSE_OS_AREA)) {
    fieldLocate_ = static_cast<RequestMailFieldLocate>(locate + 8);
  }
  return EFI_SUCCESS;
}

void RequestMailPage::ScrollFieldView(RequestMailTextField& field) const {
  const auto offsets = GetGlyphOffsets(field.Text, layout_->Font);
  if (!offsets) return;
  const std::span<const int> x(offsets->data(), offsets->size());
  const size_t length = field.Text.size();
  const size_t cursor = std::min<size_t>(field.Cursor, length);
  if (x[length] < field.InnerWidth) {
    field.FirstVisible = 1;
    field.LastVisible = static_cast<uint16_t>(length);
    return;
  }
  // The left edge of a character counted from 1. The view may still end beyond a text that Backspace or Delete
  // shortened: it keeps its place until the cursor leaves it.
  const auto leftEdge = [&](size_t character) { return x[std::min(std::max<size_t>(character, 1) - 1, length)]; };
  if (x[cursor] > leftEdge(field.LastVisible)) {
    size_t k = 1;
    while (k < cursor && x[cursor] - x[k] > field.InnerWidth) ++k;
    field.LastVisible = static_cast<uint16_t>(cursor);
    field.FirstVisible = static_cast<uint16_t>(std::min(k + 1, cursor));
  } else if (x[cursor] < leftEdge(field.FirstVisible)) {
    size_t k = length;
    while (k > cursor && x[k] - x[cursor] > field.InnerWidth) --k;
    field.FirstVisible = static_cast<uint16_t>(cursor + 1);
    // The view ends with the last character that fits whole, not one past it, which may lie beyond the text.
    field.LastVisible = static_cast<uint16_t>(std::max(k, cursor + 1));
  }
}

void RequestMailPage::FieldClick(const ActionRecord& action, RequestMailTextField& field) const {
  const auto offsets = GetGlyphOffsets(field.Text, layout_->Font);
  if (!offsets) return;
  const int px = action.Mouse.Position.X - (field.Box.X + layout_->FieldBorder + layout_->FieldInset);
  const size_t first = field.FirstVisible > 0 ? field.FirstVisible - 1U : 0;
  field.Cursor = static_cast<uint16_t>(CharacterAt({offsets->data(), offsets->size()}, first, std::max(px, 0)));
}

void RequestMailPage::PlaceFieldCaret(const RequestMailTextField& field) {
  const int inset = layout_->FieldBorder + layout_->FieldInset;
  caret_.Y = field.Box.Y + (field.Box.Height - layout_->CaretHeight) / 2;
  caret_.X = field.Box.X + inset;
  if (field.Text.empty() || field.Cursor == 0) return;
  const auto offsets = GetGlyphOffsets(field.Text, layout_->Font);
  if (!offsets) return;
  const size_t first = std::min<size_t>(field.FirstVisible > 0 ? field.FirstVisible - 1U : 0, field.Text.size());
  const size_t cursor = std::min<size_t>(field.Cursor, field.Text.size());
  caret_.X += std::max((*offsets)[cursor] - (*offsets)[first], 0);
}

// The description.

void RequestMailPage::InitEditor() {
  const RequestMailLayout& layout = *layout_;
  lineHeight_ = layout.Font.LineHeight();
  const int inside = layout.DescriptionBorder + layout.DescriptionInset;
  scrollBarShown_ = false;
  pageCount_ = 2;
  textWidth_ = descriptionBox_.Width - 2 * inside;
  charsPerLine_ = textWidth_ / layout.Font.Width;
  visibleLines_ = std::max((descriptionBox_.Height - 2 * inside) / lineHeight_, 1);
  pageCapacity_ = static_cast<size_t>(charsPerLine_ * visibleLines_) + 1;
  description_ = String();
  cursor_ = 0;
  firstLine_ = 1;
  lastLine_ = visibleLines_;
  totalLines_ = 1;
  fieldLocate_ = MOUSE_NAME_AREA;
  LoadRequestMailItems();

  const int scrollBarWidth = ActiveLayout().ScrollBarWidth;
  editorScrollBar_.SetPosition({descriptionBox_.Right() - scrollBarWidth - 8, descriptionBox_.Y + 6});
  editorScrollBar_.SetDimensions({scrollBarWidth, visibleLines_ * lineHeight_ - 6});
}

Result<Vector<DescriptionLine>> RequestMailPage::WrapDescription() const {
  const std::u16string_view text = description_;
  const WrappedLines wrapped = TRY(WrapTextToWidth(text, layout_->Font, textWidth_));
  Vector<DescriptionLine> lines;
  size_t position = 0;
  for (std::u16string_view rest = wrapped.Lines.View(); !rest.empty();) {
    const size_t length = NextLine(rest).size();
    TRY(lines.Append({position, length}));
    position = std::min(position + length, text.size());
    if (StartsWithBreak(text, position)) {
      position += LineBreak.size();
    } else if (position < text.size() && text[position] == u' ') {
      ++position;
    }
  }
  // The wrap does not count the empty line after a final line break, where the cursor then stands. It counts after
  // every key, not only after the one that made it, so that the scroll bar does not come and go as the cursor moves,
  // and Down and a click reach it as they reach any other line.
  if (lines.empty() || EndsWithBreak(text, text.size())) TRY(lines.Append({text.size(), 0}));
  return lines;
}

size_t RequestMailPage::LineOfPosition(std::span<const DescriptionLine> lines, size_t position) const {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].Start + lines[i].Length >= position) return i;
  }
  return lines.size() - 1;
}

size_t RequestMailPage::LineTarget(std::span<const DescriptionLine> lines, UiActionCode code) const {
  const size_t line = LineOfPosition(lines, cursor_);
  const DescriptionLine& here = lines[line];
  const size_t column = cursor_ >= here.Start ? cursor_ - here.Start : 0;
  const auto sameColumn = [column](const DescriptionLine& there) {
    return there.Start + std::min(column, there.Length);
  };
  switch (code) {
    case ActionUp: return line == 0 ? cursor_ : sameColumn(lines[line - 1]);
    case ActionDown: return line + 1 >= lines.size() ? cursor_ : sameColumn(lines[line + 1]);
    case ActionHome: return here.Start;
    default: return here.Start + here.Length;
  }
}

void RequestMailPage::PageScroll(std::span<const DescriptionLine> lines, UiActionCode code) {
  const size_t line = LineOfPosition(lines, cursor_);
  const size_t column = cursor_ - std::min(cursor_, lines[line].Start);
  const int oldFirst = firstLine_;
  if (totalLines_ > visibleLines_) {
    if (code == ActionPageUp) {
      if (firstLine_ > visibleLines_) {
        lastLine_ = firstLine_ - 1;
        firstLine_ -= visibleLines_;
      } else {
        firstLine_ = 1;
        lastLine_ = visibleLines_;
      }
    } else {
      lastLine_ = std::min(lastLine_ + visibleLines_, totalLines_);
      firstLine_ = std::max(lastLine_ - visibleLines_ + 1, 1);
    }
  }
  const int target =
      std::clamp(firstLine_ - 1 + (static_cast<int>(line) + 1 - oldFirst), 0, static_cast<int>(lines.size()) - 1);
  const DescriptionLine& there = lines[static_cast<size_t>(target)];
  cursor_ = there.Start + std::min(column, there.Length);
}

void RequestMailPage::InsertDescription(std::u16string_view text) {
  String longer = String::Copy(description_.View().substr(0, cursor_)).ValueOr();
  if (Failed(longer.Append(text)) || Failed(longer.Append(description_.View().substr(cursor_)))) return;
  description_ = std::move(longer);
  cursor_ += text.size();
}

void RequestMailPage::EraseDescription(size_t at, size_t count) {
  const std::u16string_view text = description_;
  String shorter = String::Copy(text.substr(0, at)).ValueOr();
  if (Failed(shorter.Append(text.substr(std::min(at + count, text.size()))))) return;
  description_ = std::move(shorter);
}

EFI_STATUS RequestMailPage::DescriptionKey(ActionRecord& action) {
  const UiActionCode code = action.Code();
  if (code == ActionTab) {
    FocusOn(OK_BUTTON);
    return EFI_SUCCESS;
  }
  if (code == ActionEscape) return EFI_ABORTED;
  const std::u16string_view text = description_;
  const size_t length = text.size();
  const size_t limit = pageCapacity_ * pageCount_ - 1;
  const Vector<DescriptionLine> lines = TRY(WrapDescription());
  switch (code) {
    case ActionLeft: cursor_ = cursor_ == 0 ? 0 : cursor_ - (EndsWithBreak(text, cursor_) ? 2 : 1); break;
    case ActionRight:
      if (StartsWithBreak(text, cursor_)) {
        cursor_ += 2;
      } else if (cursor_ < length) {
        ++cursor_;
      }
      break;
    case ActionUp:
    case ActionDown:
    case ActionHome:
    // A line's range stops before its break, so End needs no step back over one: that would take the cursor from
    // an empty line to the end of the line above.
    case ActionEnd: cursor_ = LineTarget(lines, code); break;
    case ActionPageUp:
    case ActionPageDown: PageScroll(lines, code); break;
    case ActionEnter:
      if (length + 2 <= limit) InsertDescription(LineBreak);
      break;
    case ActionBackspace: {
      if (cursor_ == 0) return EFI_UNSUPPORTED;
      const size_t count = EndsWithBreak(text, cursor_) ? 2 : 1;
      cursor_ -= count;
      EraseDescription(cursor_, count);
      break;
    }
    case ActionDelete: EraseDescription(cursor_, StartsWithBreak(text, cursor_) ? 2 : 1); break;
    default:
      if (!IsTypedCharacter(action)) return EFI_UNSUPPORTED;
      if (length < limit) InsertDescription({&action.Key.UnicodeChar, 1});
      break;
  }
  cursor_ = std::min(cursor_, description_.size());
  fieldLocate_ = KEY_MAIN_AREA;
  return EFI_SUCCESS;
}

void RequestMailPage::DescriptionClick(std::span<const DescriptionLine> lines, Point pointer) {
  const Point origin = TextOrigin();
  const int dy = std::max(pointer.Y - origin.Y, 0);
  const int line = std::clamp(firstLine_ + dy / lineHeight_ - 1, 0, static_cast<int>(lines.size()) - 1);
  const DescriptionLine& there = lines[static_cast<size_t>(line)];
  const std::u16string_view text = description_.View().substr(there.Start, there.Length);
  const auto offsets = GetGlyphOffsets(text, layout_->Font);
  if (!offsets) return;
  int px = std::max(pointer.X - origin.X, 0);
  if (px >= offsets->back()) px = offsets->back() - 1;
  const size_t index = text.empty() ? 0 : CharacterAt({offsets->data(), offsets->size()}, 0, px);
  cursor_ = std::min(there.Start + index, description_.size());
}

void RequestMailPage::PlaceDescriptionCaret(std::span<const DescriptionLine> lines) {
  totalLines_ = static_cast<int>(lines.size());
  const size_t line = LineOfPosition(lines, cursor_);
  const int shown = static_cast<int>(line) + 1;
  if (totalLines_ <= visibleLines_) {
    firstLine_ = 1;
    lastLine_ = visibleLines_;
  } else if (shown < firstLine_) {
    firstLine_ = shown;
    lastLine_ = firstLine_ + visibleLines_ - 1;
  } else if (shown > lastLine_) {
    lastLine_ = shown;
    firstLine_ = lastLine_ - visibleLines_ + 1;
  }
  const DescriptionLine& there = lines[line];
  const size_t column = std::min(cursor_ - std::min(cursor_, there.Start), there.Length);
  const auto offsets = GetGlyphOffsets(description_.View().substr(there.Start, column), layout_->Font);
  const Point origin = TextOrigin();
  caret_.X = origin.X + (offsets ? offsets->back() : 0);
  caret_.Y = origin.Y + (shown - firstLine_) * lineHeight_;
}

void RequestMailPage::ClampDescriptionView() {
  const int shownLines = std::min(visibleLines_, totalLines_);
  if (firstLine_ <= 0) {
    firstLine_ = 1;
    lastLine_ = shownLines;
  } else if (firstLine_ > totalLines_) {
    lastLine_ = totalLines_;
    firstLine_ = std::max(totalLines_ - visibleLines_ + 1, 1);
  }
  if (lastLine_ <= 0 || lastLine_ - firstLine_ + 1 > visibleLines_) {
    firstLine_ = 1;
    lastLine_ = shownLines;
  }
}

void RequestMailPage::UpdateEditorScrollBar() {
  const int inside = layout_->DescriptionBorder + layout_->DescriptionInset;
  textWidth_ = descriptionBox_.Width - 2 * inside;
  if (!scrollBarShown_) return;
  textWidth_ -= ActiveLayout().ScrollBarWidth + 2 * layout_->ScrollBarGap;
  // The last line in view counts from 0, as the first does, so that the thumb is as long above the end as at it.
  editorScrollBar_.SetRange(firstLine_ - 1, std::min(lastLine_, totalLines_) - 1, totalLines_);
  static_cast<void>(editorScrollBar_.Draw());
}

void RequestMailPage::EditorScrolled(const ScrollEvent& event) {
  const int lastFirst = std::max(totalLines_ - visibleLines_ + 1, 1);
  switch (event.Code) {
    case ScrollCode::LineUp:
      firstLine_ = firstLine_ >= 3 ? firstLine_ - 1 : 1;
      lastLine_ = std::min(firstLine_ + visibleLines_ - 1, totalLines_);
      return;
    case ScrollCode::LineDown:
      lastLine_ = lastLine_ < totalLines_ ? lastLine_ + 1 : totalLines_;
      firstLine_ = lastLine_ >= visibleLines_ ? lastLine_ - visibleLines_ + 1 : 1;
      return;
    case ScrollCode::ThumbTop:
    case ScrollCode::ThumbBottom: firstLine_ = std::clamp(event.FirstRow(totalLines_) + 1, 1, lastFirst); break;
    case ScrollCode::TrackEnd:
      lastLine_ = std::clamp(event.Scale(event.Value, totalLines_), 0, totalLines_ - 1) + 1;
      firstLine_ = std::max(lastLine_ - visibleLines_ + 1, 1);
      return;
  }
  lastLine_ = firstLine_ + visibleLines_ - 1;
}

// The caret after every action that an area took.

void RequestMailPage::UpdateCaret(const ActionRecord* action) {
  if (fieldLocate_ == OVER_RING) fieldLocate_ = lastFieldLocate_;
  const bool onDescription = fieldLocate_ == MOUSE_MAIN_AREA || fieldLocate_ == KEY_MAIN_AREA;
  if (onDescription) {
    // The view and the line count follow every key, with the cursor at the text's start too: the caret then stands
    // on the first line, and a text shortened there loses its scroll bar. Lines wrap narrower while the scroll bar
    // is shown, which the wrap itself can bring up, so the caret is placed on the lines as they are drawn.
    for (int pass = 0; pass < 2; ++pass) {
      UpdateEditorScrollBarWidth();
      const auto lines = WrapDescription();
      if (!lines) break;
      if (fieldLocate_ == MOUSE_MAIN_AREA && action != nullptr && action->IsMouse() && pass == 0) {
        DescriptionClick(*lines, action->Mouse.Position);
      }
      PlaceDescriptionCaret(*lines);
      const bool shown = totalLines_ > visibleLines_;
      if (shown == scrollBarShown_) break;
      scrollBarShown_ = shown;
    }
    if (!scrollBarShown_) {
      firstLine_ = 1;
      lastLine_ = visibleLines_;
    }
  } else if (RequestMailTextField* field = FocusedField()) {
    if (fieldLocate_ >= KEY_MAIN_AREA) ScrollFieldView(*field);
    PlaceFieldCaret(*field);
  }
  if (fieldLocate_ != OVER_RING) lastFieldLocate_ = fieldLocate_;
}

void RequestMailPage::UpdateEditorScrollBarWidth() {
  const int inside = layout_->DescriptionBorder + layout_->DescriptionInset;
  textWidth_ = descriptionBox_.Width - 2 * inside;
  if (scrollBarShown_) textWidth_ -= ActiveLayout().ScrollBarWidth + 2 * layout_->ScrollBarGap;
}

}  // namespace foyer
