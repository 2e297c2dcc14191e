// The rows of string and numeric questions, whose values are typed in place.
#pragma once

#include "ui/controls/NumberRules.h"
#include "ui/controls/SetupControl.h"
#include "ui/widgets/EditField.h"

namespace foyer {

/// A prompt, and a field that shows the cached value until an edit begins. The cache changes only when the edit is
/// committed: by Enter, or by leaving the row.
class UiEdit : public UiValueControl {
 public:
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  EFI_STATUS SetFocus(bool focus) override;

 protected:
  /// Puts the cached value into the field.
  virtual void ShowValue() = 0;
  /// Every key but Enter and Esc.
  virtual EFI_STATUS HandleKey(ActionRecord& action) = 0;
  /// Commits the field's text.
  virtual void StoreText() = 0;

  /// EFI_UNSUPPORTED when no edit is open.
  EFI_STATUS CommitOpenEdit();

  UiEditField field_{FieldLook::Picture};

 private:
  EFI_STATUS Route(ActionRecord& action);
  EFI_STATUS HandleMouse(ActionRecord& action);
  void Commit();
};

class UiStringEdit : public UiEdit {
 public:
  EFI_STATUS Initialize(const ControlRecord& record);

 private:
  void ShowValue() override;
  EFI_STATUS HandleKey(ActionRecord& action) override;
  void StoreText() override;
};

class UiNumeric : public UiEdit {
 public:
  EFI_STATUS Initialize(const ControlRecord& record);

 private:
  /// The question's driver is told this in place of the value's type.
  enum class Change : uint8_t { Typed, Increased, Decreased };

  void ShowValue() override;
  EFI_STATUS HandleKey(ActionRecord& action) override;
  void StoreText() override;

  uint64_t Value() const;
  EFI_STATUS HandleSign(Change change);
  void Store(uint64_t value, Change change);

  NumberRules rules_;
};

}  // namespace foyer
