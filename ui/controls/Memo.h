// Text of several lines: a page's subtitles, the help text, and the body of a message box.
#pragma once

#include "core/lib/String.h"
#include "ui/controls/SetupControl.h"
#include "ui/widgets/ScrollBar.h"

namespace foyer {

/// A help text may begin with this, the GUID of an icon for its menu item, and a blank. None of that is shown.
inline constexpr std::u16string_view MenuIconPrefix = u"KLMGUID:";

/// A subtitle statement. It is as tall as its wrapped text, and may stand for a line or a picture instead.
class UiSubtitle : public UiControl {
 public:
  EFI_STATUS Initialize(const ControlRecord& record);
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  EFI_STATUS SetFocus(bool /*focus*/) override { return EFI_UNSUPPORTED; }
  void SetDimensions(Extent size) override;

 private:
  String Text() const;

  RefreshCountdown refresh_;
};

/// A text wrapped to the control's width, with a scroll bar when it is longer than the control.
class UiMemo : public UiControl {
 public:
  EFI_STATUS Draw() override;
  /// Takes the mouse for its scroll bar.
  EFI_STATUS HandleAction(ActionRecord& action) override;
  EFI_STATUS SetFocus(bool /*focus*/) override { return EFI_UNSUPPORTED; }
  void SetDimensions(Extent size) override;

  /// Another text than before is shown from its top.
  void SetText(String text);
  /// What the whole text needs at the control's width.
  int GetControlHeight() const;

  bool IsScrollable() const { return static_cast<bool>(scrollBar_); }
  void ScrollBy(int lines) { window_.ScrollBy(lines); }

 private:
  EFI_STATUS WrapText();
  Color TextColor() const;

  String text_;
  /// The wrapped text; null until it is next drawn.
  String lines_;
  ScrollWindow window_;
  Owned<UiScrollBar> scrollBar_;
  bool hover_ = false;
};

}  // namespace foyer
