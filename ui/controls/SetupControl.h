// What the rows of a setup page have in common, and what those that hold a value have in common.
#pragma once

#include "core/lib/Memory.h"
#include "ui/UiControl.h"

namespace foyer {

/// Counts timer actions up to a question's refresh interval.
class RefreshCountdown {
 public:
  /// True at every so many calls as the record asks for, and never when it asks for no refresh.
  bool Elapsed(const ControlRecord& record);

 private:
  uint8_t ticks_ = 0;
};

/// A row that takes the focus unless a condition stands in the way.
class UiSetupControl : public UiControl {
 public:
  /// Also takes the help token from the opcode, if that has one.
  EFI_STATUS Initialize(const ControlRecord& record);
  EFI_STATUS SetFocus(bool focus) override;
  /// Adds the layout's padding and spacing to the height.
  void SetDimensions(Extent size) override;

 protected:
  bool IsReadOnly() const { return Has(Record.Flags, ControlFlags::ReadOnly); }
  bool IsInteractive() const { return Has(Record.Flags, ControlFlags::Interactive); }

  /// A strip of the layout's row height at the control's left, centred vertically.
  Rect RowArea(int width) const;
  /// The question's prompt in the prompt column, behind the marker icon.
  EFI_STATUS DrawPrompt(bool grayedOut) const;

  RefreshCountdown refresh_;
};

/// New bytes for a question's place in its variable.
using ValueCallback = UiCallback<const ControlRecord&, ByteSpan>;

/// Writes the value cache, and notes a reset or a new language.
void UiValueChangeCallback(const ControlRecord& question, ByteSpan value);

/// A row that edits a question's value.
class UiValueControl : public UiSetupControl {
 public:
  /// Takes the place of `UiValueChangeCallback`, for a control that is part of another.
  void SetCallback(ValueCallback callback) { callback_ = callback; }

 protected:
  /// Hands a new value to the callback.
  void StoreValue(ByteSpan value) const { callback_(Record, value); }
  /// The same, and then tells an interactive question's driver, which may refuse it. Check `IsRetired` afterwards.
  void CommitValue(ByteSpan value, uint8_t numericType = 0) const;

  /// For timer actions: when the refresh interval is over and nothing on the page is being edited, reads the question
  /// from storage again. EFI_UNSUPPORTED at all other times.
  EFI_STATUS SyncWhenDue();

 private:
  ValueCallback callback_ = &UiValueChangeCallback;
};

}  // namespace foyer
