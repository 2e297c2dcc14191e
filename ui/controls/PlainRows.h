// The rows that hold no value: texts, prompts, actions and reset buttons.
#pragma once

#include "ui/controls/SetupControl.h"

namespace foyer {

/// A text statement: a prompt and a second text, in two columns. It never takes the focus.
class UiText : public UiSetupControl {
 public:
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  EFI_STATUS SetFocus(bool /*focus*/) override { return EFI_UNSUPPORTED; }
};

/// A prompt across the whole row. It takes Enter, and does nothing with it. It is as tall as the other rows, padding
/// included, so that the bar of a focused row never reaches over the next.
class UiPromptItem : public UiSetupControl {
 public:
  EFI_STATUS Initialize(const ControlRecord& record);
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

 protected:
  /// What Enter or a double click does.
  virtual EFI_STATUS Press() { return EFI_SUCCESS; }
};

/// Gives the questions of its page the values of one default store. It is drawn as a prompt row on the graphical
/// screen, since cells of the text console are not seen while setup is shown.
class UiResetButton : public UiPromptItem {
 private:
  EFI_STATUS Press() override;
};

/// An action question, which calls its driver when it is pressed, and if it is marked for that, from the timer.
class UiActionItem : public UiPromptItem {
 public:
  EFI_STATUS Initialize(const ControlRecord& record);
  EFI_STATUS HandleAction(ActionRecord& action) override;

 private:
  EFI_STATUS Press() override;

  /// A refresh interval of 0 wraps around, and so stands for 256.
  uint8_t ticksToRefresh_ = 0;
};

}  // namespace foyer
