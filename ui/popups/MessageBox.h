// A popup with a message, and under it buttons or a progress bar.
#pragma once

#include <optional>

#include "ui/controls/Memo.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/Popup.h"

namespace foyer {

class UiMessageBox : public UiPopup {
 public:
  static constexpr size_t MaximumButtons = 4;

  /// Copies the texts, fits the box to them and centres it. `customLabels` serve `MessageBoxType::CustomButtons`.
  EFI_STATUS Initialize(std::u16string_view title, std::u16string_view message, MessageBoxType type,
                        std::span<const String> customLabels = {});

  EFI_STATUS Draw() override;
  /// EFI_ABORTED once there is an answer.
  EFI_STATUS HandleAction(ActionRecord& action) override;

  /// Another message in the box as it is.
  EFI_STATUS SetMessage(std::u16string_view message);

  /// The index of the chosen button. Esc and the close button answer `SecondButton`.
  std::optional<uint8_t> Answer() const { return answer_; }
  size_t ButtonCount() const { return buttonCount_; }

 protected:
  /// Where a box of the progress type has room for its bar, which a derived class draws.
  Rect ProgressBarArea() const;

 private:
  EFI_STATUS LabelButtons(std::span<const String> customLabels);
  void FitToText(std::u16string_view message);
  void PlaceButtons();
  bool HandleMouse(ActionRecord& action);
  EFI_STATUS HandleKey(UiActionCode code);

  MessageBoxType type_ = MessageBoxType::TextOnly;
  UiMemo memo_;
  std::array<UiButton, MaximumButtons> buttons_;
  size_t buttonCount_ = 0;
  uint8_t choice_ = FirstButton;
  std::optional<uint8_t> answer_;
};

/// Runs a box until it is answered. It needs the graphical screen, but no running setup.
Result<uint8_t> AskMessageBox(std::u16string_view title, std::u16string_view message, MessageBoxType type);

}  // namespace foyer
