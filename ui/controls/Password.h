// The row of a password question, which sets, changes or clears a setup password or a disk's in a series of popups.
#pragma once

#include "core/lib/HiiString.h"
#include "ui/controls/SetupControl.h"

namespace foyer {

class UiPassword : public UiValueControl {
 public:
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

 private:
  class TypedPassword;
  /// Whether the popup keeps to the question's maximum, or the dialogue checks the length itself.
  enum class Length : bool { KeptByPopup, CheckedAfter };

  bool IsDiskPassword() const;
  EFI_STATUS Ask(Str prompt, TypedPassword& typed, Length length = Length::KeptByPopup) const;
  Result<Buffer> StoredForm(std::u16string_view password) const;
  bool Matches(std::u16string_view password) const;

  /// Each step fails when the user gives up, or has been told why it cannot go on.
  EFI_STATUS Change();
  EFI_STATUS CheckCurrent() const;
  EFI_STATUS AskForNew(TypedPassword& password) const;
  EFI_STATUS Store(std::u16string_view password);
  EFI_STATUS SendToDisk(std::u16string_view password);
};

}  // namespace foyer
