#include "ui/controls/OneOf.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "core/boot/BootOptions.h"
#include "core/boot/LegacyOrderEditor.h"
#include "core/lib/HiiString.h"
#include "core/lib/TextEscapes.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/TextRuns.h"

namespace foyer {
namespace {

constexpr Color ValueColor = 0xC8C8C8;

bool IsOptionOrder(uint32_t variable) {
  return variable == FixedVariable::BootOrder || variable == FixedVariable::DriverOrder;
}

/// The option that stands next to a position of the boot or driver order. At either end, and where disabled positions
/// begin, it is the position's own.
uint16_t NeighbourInOrder(const QuestionField& field, StepDirection direction) {
  const bool boot = field.Variable == FixedVariable::BootOrder;
  const uint16_t disabled = boot ? gDisabledOrderMarker : gDisabledDriverOrderMarker;
  const size_t count = boot ? gBootOptions.size() : gDriverOptions.size();
  const auto entryAt = [&field](size_t position) {
    return static_cast<uint16_t>(GetCachedNumber(field.Variable, position * sizeof(uint16_t), sizeof(uint16_t)));
  };

  const size_t own = field.Offset / sizeof(uint16_t);
  const size_t other = direction == StepDirection::Previous ? own - 1 : own + 1;
  const bool stays = other >= count || entryAt(own) == disabled || entryAt(other) == disabled;
  return entryAt(stays ? own : other);
}

}  // namespace

EFI_STATUS UiOneOf::Initialize(const ControlRecord& record) {
  TRY(UiValueControl::Initialize(record));
  valueButton_.SetFaces(ActiveLayout().OneOfButtonImages);
  return ReadOptions();
}

EFI_STATUS UiOneOf::ReadOptions() {
  OptionList list = TRY(GetOptionList(Record));
  optionHandle_ = list.HiiHandle;
  options_ = std::move(list.Options);
  return EFI_SUCCESS;
}

String UiOneOf::OptionText(size_t index) const {
  return index < options_.size() ? HiiGetString(optionHandle_, options_[index].Token) : String();
}

bool UiOneOf::MakeCurrent(uint64_t value) {
  const auto found = std::ranges::find(options_, value, &QuestionOption::Value);
  if (found != options_.end()) current_ = static_cast<size_t>(found - options_.begin());
  return found != options_.end();
}

/// A value that is none of the options is replaced, by the default or else by the smallest.
void UiOneOf::ReadValue() {
  const QuestionField field = GetQuestionField(Record);
  current_ = 0;
  if (options_.empty() || MakeCurrent(GetCachedNumber(field.Variable, field.Offset, field.Width))) return;
  if (IsOptionOrder(field.Variable)) return;

  uint64_t standard = 0;
  const auto standardBytes = MutableBytesOf(standard).first(std::min<size_t>(field.Width, sizeof(standard)));
  const bool hasDefault =
      Record.DefaultWidth != 0 && Succeeded(GetDefaultField(field.Variable, field.Offset, standardBytes));
  if (!hasDefault || !MakeCurrent(standard)) MakeCurrent(std::ranges::min(options_, {}, &QuestionOption::Value).Value);
  // At the question's whole width: a shorter write would leave a wide question still holding no option.
  SetCachedNumber(field.Variable, field.Offset, field.Width, options_[current_].Value);
}

EFI_STATUS UiOneOf::Draw() {
  if (list_) return DrawList();
  if (!IsShown()) return EFI_UNSUPPORTED;
  TRY(ReadOptions());
  ReadValue();
  return DrawRow();
}

/// A list that cannot be seen must not keep the keyboard.
EFI_STATUS UiOneOf::DrawList() {
  const EFI_STATUS status = list_->Draw();
  if (Failed(status)) CloseList();
  return status;
}

EFI_STATUS UiOneOf::DrawRow() {
  const ScreenLayout& layout = ActiveLayout();
  const bool grayedOut = IsGrayedOut();
  TRY(DrawPrompt(grayedOut));

  const String value = TRY(StripColorEscapes(OptionText(current_)));
  TRY(valueButton_.SetFittedText(value, layout.ValueWidth - layout.ButtonTextMargins.Horizontal));
  valueButton_.SetTextColors(grayedOut ? Colors::DisabledText : ValueColor,
                             grayedOut ? Colors::DisabledText : Colors::SelectedText);
  valueButton_.SetPosition(
      {Bounds.X + layout.PromptWidth + layout.PromptValueGap, Bounds.Centered(valueButton_.Bounds.Size()).Y});
  valueButton_.SetFocus(Focused);
  return valueButton_.Draw();
}

EFI_STATUS UiOneOf::HandleAction(ActionRecord& action) {
  if (action.IsTimer()) return SyncWhenDue();
  if (IsReadOnly() || !Focused) return EFI_UNSUPPORTED;
  return list_ ? HandleListAction(action) : Select(action);
}

EFI_STATUS UiOneOf::Select(const ActionRecord& action) {
  const UiActionCode code = action.CodeIn(Bounds);
  if (code == ActionEnter || code == ActionMouseClick) {
    OpenList();
    return EFI_SUCCESS;
  }
  if (code != ActionPlus && code != ActionMinus) return EFI_UNSUPPORTED;

  const Step step = code == ActionPlus ? Step::Plus : Step::Minus;
  if (IsOptionOrder(Record.VariableIndex) || Record.VariableIndex == FixedVariable::LegacyDevOrder) {
    MoveOrderEntry(step);
  } else {
    StepOption(step);
  }
  return EFI_SUCCESS;
}

void UiOneOf::StepOption(Step step) {
  const size_t count = options_.size();
  for (size_t distance = 1; distance <= count; ++distance) {
    const size_t index = (current_ + (step == Step::Plus ? distance : count - distance)) % count;
    if (OptionText(index).empty()) continue;
    current_ = index;
    return CommitCurrent();
  }
}

/// Writing a neighbour's entry to a position of an order list makes the two change places.
void UiOneOf::MoveOrderEntry(Step step) {
  const QuestionField field = GetQuestionField(Record);
  const StepDirection direction = step == Step::Plus ? StepDirection::Previous : StepDirection::Next;
  const auto entry = IsOptionOrder(field.Variable) ? Result<uint16_t>(NeighbourInOrder(field, direction))
                                                   : GetAdjacentLegacyDevice(field.Offset, direction);
  if (entry) StoreValue(BytesOf(*entry));
}

void UiOneOf::CommitCurrent() {
  const uint64_t value = options_[current_].Value;
  CommitValue(BytesOf(value).first(std::min<size_t>(GetQuestionWidth(Record.Opcode), sizeof(value))));
}

Result<Vector<String>> UiOneOf::ListedTexts() const {
  Vector<String> texts;
  for (size_t index = 0; index < options_.size(); ++index) {
    String text = OptionText(index);
    if (!text.empty()) TRY(texts.Append(std::move(text)));
  }
  return texts;
}

void UiOneOf::SelectCurrentInList() {
  size_t row = 0;
  for (size_t index = 0; index < current_; ++index) row += OptionText(index).empty() ? 0 : 1;
  list_->Select(row);
}

size_t UiOneOf::SelectedOption() const {
  size_t row = 0;
  for (size_t index = 0; index < options_.size(); ++index) {
    if (!OptionText(index).empty() && row++ == list_->Selected()) return index;
  }
  return current_;
}

EFI_STATUS UiOneOf::OpenList() {
  Vector<String> texts = TRY(ListedTexts());
  if (texts.empty()) return EFI_NOT_FOUND;
  const String title = TRY(GetFirstTextRun(HiiGetString(Record.HiiHandle, GetQuestionPrompt(Record.Opcode))));
  auto list = TRY(Make<UiListBox>());
  TRY(list->Initialize(title, std::move(texts)));
  list->SetCallback([this](std::optional<size_t> row) { listState_ = row ? ListState::Chosen : ListState::Dismissed; });

  list_ = std::move(list);
  listState_ = ListState::Waiting;
  Open = true;
  SelectCurrentInList();
  return EFI_SUCCESS;
}

void UiOneOf::CloseList() {
  list_.Reset();
  Open = false;
}

EFI_STATUS UiOneOf::HandleListAction(ActionRecord& action) {
  const EFI_STATUS status = list_->HandleAction(action);
  if (listState_ == ListState::Waiting) return status;

  const size_t chosen = listState_ == ListState::Chosen ? SelectedOption() : current_;
  // The list goes first, so that whatever the question's driver shows is not put on top of it.
  CloseList();
  if (std::exchange(current_, chosen) != chosen) CommitCurrent();
  return EFI_SUCCESS;
}

}  // namespace foyer
