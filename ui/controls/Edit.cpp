#include "ui/controls/Edit.h"

#include "browser/data/Caches.h"
#include "browser/forms/Question.h"
#include "core/lib/HiiString.h"
#include "core/lib/TextEscapes.h"
#include "graphics/FvImage.h"
#include "graphics/screen/Screen.h"
#include "strings/Tokens.h"
#include "ui/widgets/Tooltip.h"

namespace foyer {
namespace {

constexpr uint8_t GrayedOutAttribute = 7;
constexpr uint8_t WarningAttribute = 12;

/// A form tunes a row with brace escapes in the English text of its prompt.
enum class PromptOption : char16_t { Auto = 'a', FixedDigits = 'f', Secret = 's', WarnAt = 'w' };

std::optional<uint32_t> FindPromptOption(const ControlRecord& question, PromptOption option) {
  const String prompt = HiiGetString(question.HiiHandle, GetQuestionPrompt(question.Opcode), English);
  for (std::u16string_view rest = prompt; !rest.empty(); rest.remove_prefix(1)) {
    const std::optional<BraceEscape> escape = ParseBraceEscape(rest);
    if (escape && PromptOption{escape->Command} == option) return escape->Numbers[0];
  }
  return std::nullopt;
}

NumberBase DisplayBase(const IfrOpcode* op) {
  if (!Is(op, IfrOp::Numeric)) return NumberBase::Hexadecimal;
  switch (ReadOpcode<EFI_IFR_NUMERIC>(op).Flags & EFI_IFR_DISPLAY) {
    case EFI_IFR_DISPLAY_INT_DEC: return NumberBase::SignedDecimal;
    case EFI_IFR_DISPLAY_UINT_DEC: return NumberBase::Decimal;
    default: return NumberBase::Hexadecimal;
  }
}

bool LeavesRow(UiActionCode code) {
  return code == ActionUp || code == ActionDown || code == ActionPageUp || code == ActionPageDown;
}

}  // namespace

EFI_STATUS UiEdit::SetFocus(bool focus) {
  TRY(UiValueControl::SetFocus(focus));
  field_.SetFocus(focus && !IsReadOnly());
  Open = field_.Editor.IsEditing();
  return EFI_SUCCESS;
}

EFI_STATUS UiEdit::Draw() {
  if (!IsShown()) return EFI_UNSUPPORTED;
  const bool grayedOut = IsGrayedOut();
  if (!Open) {
    field_.Attribute = 0;
    ShowValue();
    // An open row is drawn over itself, without the page being wiped first.
    TRY(DrawPrompt(grayedOut));
  }
  if (grayedOut) field_.Attribute = GrayedOutAttribute;

  const ScreenLayout& layout = ActiveLayout();
  const Extent size = {layout.ValueWidth, LoadFvImage(layout.EditLineImage).Height()};
  // Centred as the prompt and the value buttons are, so that the row's texts stand on one line. The field fits its
  // text by pixels, not by a count of cells, so that wide letters stay inside it.
  field_.Bounds = Rect::At({Bounds.X + layout.PromptWidth + layout.PromptValueGap, Bounds.Centered(size).Y}, size);
  return field_.Draw();
}

EFI_STATUS UiEdit::HandleAction(ActionRecord& action) {
  if (IsReadOnly()) return EFI_UNSUPPORTED;
  const EFI_STATUS status = Route(action);
  Open = field_.Editor.IsEditing();
  return status;
}

EFI_STATUS UiEdit::Route(ActionRecord& action) {
  if (action.IsTimer()) return Failed(field_.HandleAction(action)) ? SyncWhenDue() : EFI_SUCCESS;
  if (action.IsMouse()) return HandleMouse(action);
  if (action.Code() == ActionEnter) {
    Commit();
    return EFI_SUCCESS;
  }
  if (action.Code() == ActionEscape && Open) {
    field_.Editor.CancelEdit();
    return EFI_SUCCESS;
  }
  return HandleKey(action);
}

EFI_STATUS UiEdit::HandleMouse(ActionRecord& action) {
  if (Succeeded(field_.HandleAction(action))) return EFI_SUCCESS;
  // Merely moving the pointer does not end an edit. Whatever does is still for others to act on.
  const UiActionCode code = action.Code();
  if (code == ActionMouseClick || code == ActionEnter || code == ActionEscape || action.Mouse.Wheel != 0) {
    CommitOpenEdit();
  }
  return EFI_UNSUPPORTED;
}

void UiEdit::Commit() {
  field_.Editor.EndEdit();
  Open = false;
  StoreText();
}

EFI_STATUS UiEdit::CommitOpenEdit() {
  if (!Open) return EFI_UNSUPPORTED;
  Commit();
  return EFI_SUCCESS;
}

EFI_STATUS UiStringEdit::Initialize(const ControlRecord& record) {
  TRY(UiEdit::Initialize(record));
  field_.Masked = FindPromptOption(Record, PromptOption::Secret).has_value();
  // Typing leaves room for a terminator, although a stored text may fill the field.
  const size_t capacity = GetQuestionWidth(Record.Opcode) / sizeof(char16_t);
  return field_.Editor.Initialize(capacity, capacity > 0 ? capacity - 1 : 0);
}

void UiStringEdit::ShowValue() {
  const QuestionField field = GetQuestionField(Record);
  String text = String::WithLength(field.Width / sizeof(char16_t)).ValueOr();
  // Without a place in the cache, the row goes on showing what was typed.
  if (Succeeded(GetCachedField(field.Variable, field.Offset, MutableContentBytes(text)))) field_.Editor.SetText(text);
  text.WipeAndFree();
}

EFI_STATUS UiStringEdit::HandleKey(ActionRecord& action) {
  if (!LeavesRow(action.Code())) return field_.HandleAction(action);
  // The frame goes on to move the focus.
  CommitOpenEdit();
  return EFI_UNSUPPORTED;
}

void UiStringEdit::StoreText() { CommitValue(ContentBytes(field_.Editor.Field())); }

EFI_STATUS UiNumeric::Initialize(const ControlRecord& record) {
  TRY(UiEdit::Initialize(record));
  const QuestionField field = GetQuestionField(Record);
  if (field.Width == 0 || field.Width > sizeof(uint64_t)) return EFI_UNSUPPORTED;
  rules_ = {
      .Base = DisplayBase(Record.Opcode),
      .Width = field.Width,
      .Minimum = GetQuestionMinimum(Record.Opcode),
      .Maximum = GetQuestionMaximum(Record.Opcode),
      .Step = GetQuestionStep(Record.Opcode),
      .FixedDigits = static_cast<uint8_t>(FindPromptOption(Record, PromptOption::FixedDigits).value_or(0)),
      .HasAuto = FindPromptOption(Record, PromptOption::Auto).has_value(),
      .WarnAt = FindPromptOption(Record, PromptOption::WarnAt),
  };
  GetDefaultField(field.Variable, field.Offset, MutableBytesOf(rules_.Default).first(field.Width));
  return field_.Editor.Initialize(std::tuple_size_v<NumberRules::TextBuffer>, rules_.TypingLimit());
}

uint64_t UiNumeric::Value() const {
  const QuestionField field = GetQuestionField(Record);
  return rules_.Effective(GetCachedNumber(field.Variable, field.Offset, field.Width));
}

void UiNumeric::ShowValue() {
  const uint64_t value = Value();
  NumberRules::TextBuffer digits;
  field_.Editor.SetText(rules_.IsAuto(value) ? HiiGetString(Str::Auto).View() : rules_.ToText(value, digits));
  if (rules_.Warns(value)) field_.Attribute = WarningAttribute;
}

EFI_STATUS UiNumeric::HandleKey(ActionRecord& action) {
  switch (action.Code()) {
    case ActionLeft:
    case ActionRight: return Open ? field_.HandleAction(action) : EFI_UNSUPPORTED;
    case ActionBackspace:
    case ActionDelete: return field_.HandleAction(action);
    case ActionPlus: return HandleSign(Change::Increased);
    case ActionMinus: return HandleSign(Change::Decreased);
    default:
      // A character that cannot be part of the number is refused; it neither ends the edit nor begins another.
      if (!IsPrintableAscii(action.Key.UnicodeChar)) return CommitOpenEdit();
      return rules_.Accepts(action.Key.UnicodeChar) ? field_.HandleAction(action) : EFI_UNSUPPORTED;
  }
}

EFI_STATUS UiNumeric::HandleSign(Change change) {
  const bool plus = change == Change::Increased;
  if (Open && rules_.IsSigned()) {
    field_.Editor.Type(plus ? u'+' : u'-');
    return EFI_SUCCESS;
  }
  if (Open || rules_.Step == 0) return EFI_UNSUPPORTED;
  if (const auto next = plus ? rules_.StepUp(Value()) : rules_.StepDown(Value())) Store(*next, change);
  return EFI_SUCCESS;
}

void UiNumeric::StoreText() {
  // In most languages the word for the default is not one that could have been typed.
  const std::u16string_view text = field_.Editor.Text();
  if (rules_.HasAuto && HiiGetString(Str::Auto) == text) return Store(rules_.Effective(rules_.Default), Change::Typed);

  const NumberRules::TypedValue typed = rules_.FromText(text);
  if (typed.Adjusted) ShowTooltip(HiiGetString(Str::InputAdjusted));
  Store(typed.Value, Change::Typed);
}

void UiNumeric::Store(uint64_t value, Change change) {
  CommitValue(BytesOf(value).first(rules_.Width), std::to_underlying(change));
}

}  // namespace foyer
