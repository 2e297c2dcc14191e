// The small button beside the header clock that shows the current language by its own name, and changes it.
#pragma once

#include "browser/forms/Question.h"
#include "ui/popups/ListBox.h"

namespace foyer {

class UiLanguageSelector : public UiControl {
 public:
  /// `record` is the kept "System Language" question, whose options the system has made.
  EFI_STATUS Initialize(const ControlRecord& record);
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  EFI_STATUS SetFocus(bool focus) override;
  void SetPosition(Point position) override;
  /// Opens the list, unless a user without the right to change settings is at the keyboard.
  EFI_STATUS Activate() override;
  bool ActsOnFirstClick() const override { return true; }

 private:
  size_t CurrentOptionIndex();
  void CloseList();
  void ApplyLanguageChoice();

  Vector<QuestionOption> options_;
  /// For each option, the token of the language name that its text equals, if there is one.
  Vector<EFI_STRING_ID> nameTokens_;
  EFI_HII_HANDLE optionHandle_ = nullptr;
  size_t current_ = 0;
  UiButton button_;
  Owned<UiListBox> list_;
  /// What the open list reported; acted on once its action has returned, since the list is still at work then.
  enum class ListState : uint8_t { Waiting, Chosen, Dismissed } listState_ = ListState::Waiting;
};

}  // namespace foyer
