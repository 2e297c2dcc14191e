// The base of the list popups that may have nothing to offer.
#pragma once

#include "ui/popups/ListBox.h"

namespace foyer {

/// Without rows it says that no boot device was detected.
class UiDeviceList : public UiListBox {
 public:
  EFI_STATUS Draw() override;
  /// EFI_ABORTED once a row was chosen or the popup was dismissed.
  EFI_STATUS HandleAction(ActionRecord& action) override;

  std::optional<size_t> Choice() const { return choice_; }

 protected:
  static constexpr int MessageRows = 2;
  /// Where the message begins, from the corner of the first row.
  static constexpr Point MessageOffset = {8, 24};

  /// Leaves the geometry to the derived class.
  EFI_STATUS SetRows(std::u16string_view title, Vector<String> rows);
  bool IsEmpty() const { return ItemCount() == 0; }
  /// Of the widest row, or of the message.
  int TextWidth() const;
  /// The text area that holds the message with as much room to its right as to its left.
  int MessageWidth() const { return TextWidth() + 2 * MessageOffset.X; }

 private:
  String message_;
  std::optional<size_t> choice_;
  bool done_ = false;
};

}  // namespace foyer
