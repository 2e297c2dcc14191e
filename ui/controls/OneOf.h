// The row of a one-of or checkbox question: its prompt, and its current option on a button that opens the list of all.
#pragma once

#include "browser/forms/Question.h"
#include "ui/controls/SetupControl.h"
#include "ui/popups/ListBox.h"
#include "ui/widgets/Button.h"

namespace foyer {

class UiOneOf : public UiValueControl {
 public:
  EFI_STATUS Initialize(const ControlRecord& record);
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  bool ActsOnFirstClick() const override { return true; }

  /// The index of the option that is shown, or that was chosen last.
  size_t Current() const { return current_; }

 protected:
  /// Fills `options_` anew, since conditions can change which there are.
  EFI_STATUS ReadOptions();
  String OptionText(size_t index) const;
  /// The prompt, and the text of option `current_` on the value button.
  EFI_STATUS DrawRow();

  /// Opens `list_` on the options that have a text, in their order in `options_`, and selects `current_`.
  EFI_STATUS OpenList();
  EFI_STATUS DrawList();
  /// The index in `options_` of the list's selection.
  size_t SelectedOption() const;
  void CloseList();

  Vector<QuestionOption> options_;
  size_t current_ = 0;
  Owned<UiListBox> list_;
  /// What the open list has reported.
  enum class ListState : uint8_t { Waiting, Chosen, Dismissed } listState_ = ListState::Waiting;

 private:
  enum class Step : bool { Minus, Plus };

  Result<Vector<String>> ListedTexts() const;
  void SelectCurrentInList();
  bool MakeCurrent(uint64_t value);
  void ReadValue();
  EFI_STATUS Select(const ActionRecord& action);
  EFI_STATUS HandleListAction(ActionRecord& action);
  void StepOption(Step step);
  void MoveOrderEntry(Step step);
  void CommitCurrent();

  EFI_HII_HANDLE optionHandle_ = nullptr;
  UiButton valueButton_;
};

}  // namespace foyer
