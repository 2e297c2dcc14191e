#include "ui/widgets/LineEditor.h"

#include <algorithm>

namespace foyer {

LineEditor::~LineEditor() {
  Wipe(MutableContentBytes(text_));
  Wipe(MutableContentBytes(undo_));
}

EFI_STATUS LineEditor::Initialize(size_t capacity, size_t typingLimit) {
  undo_ = TRY(Vector<char16_t>::WithSize(capacity));
  text_ = TRY(Vector<char16_t>::WithSize(capacity));
  typingLimit_ = std::min(typingLimit, capacity);
  return EFI_SUCCESS;
}

void LineEditor::SetText(std::u16string_view text) {
  StrnCopyPadded(text_, text);
  caret_ = length_ = FieldText(text_).size();
}

void LineEditor::BeginEdit() {
  // The caret stays in sight for as long as keys keep coming.
  caretLit_ = true;
  ticksToBlink_ = BlinkTicks;
  if (!std::exchange(editing_, true)) StrnCopyPadded(undo_, Text());
}

bool LineEditor::BeginFreshEdit() {
  const bool fresh = !editing_;
  BeginEdit();
  if (fresh) SetText({});
  return fresh;
}

void LineEditor::EndEdit() {
  editing_ = false;
  caret_ = length_;
}

void LineEditor::CancelEdit() {
  if (editing_) SetText(FieldText(undo_));
  EndEdit();
}

void LineEditor::Type(char16_t character) {
  BeginFreshEdit();
  if (length_ >= typingLimit_) return;
  for (size_t i = length_++; i > caret_; --i) text_[i] = text_[i - 1];
  text_[caret_++] = character;
}

void LineEditor::MoveCaretTo(size_t index) {
  BeginEdit();
  caret_ = std::min(index, length_);
}

void LineEditor::Erase(size_t index) {
  if (index >= length_) return;
  for (size_t i = index; i + 1 < length_; ++i) text_[i] = text_[i + 1];
  text_[--length_] = 0;
}

bool LineEditor::ApplyEditingKey(UiActionCode code) {
  switch (code) {
    case ActionLeft: MoveCaretTo(caret_ > 0 ? caret_ - 1 : 0); return true;
    case ActionRight: MoveCaretTo(caret_ + 1); return true;
    case ActionHome: MoveCaretTo(0); return true;
    case ActionEnd: MoveCaretTo(length_); return true;
    case ActionBackspace:
      if (!BeginFreshEdit() && caret_ > 0) Erase(--caret_);
      return true;
    case ActionDelete:
      if (!BeginFreshEdit()) Erase(caret_);
      return true;
    default: return false;
  }
}

bool LineEditor::Blink() {
  if (--ticksToBlink_ != 0) return false;
  ticksToBlink_ = BlinkTicks;
  caretLit_ = !caretLit_;
  return true;
}

}  // namespace foyer
