// The base of every window that floats over the screen: a shaded frame with a title and a close button.
#pragma once

#include "ui/widgets/Button.h"

namespace foyer {

enum class PopupStyle : uint32_t {
  /// Blurred and shaded; otherwise a flat fill in an outline.
  Framed = 0x001,
  Title = 0x002,
  CloseButton = 0x008,
  /// The close button stands at `CloseButtonPosition` instead of the top right.
  PlacedCloseButton = 0x010,
  OuterShading = 0x020,
  InnerShading = 0x040,
  /// The window reaches beyond the popup's bounds, with a drop shadow.
  Margins = 0x080,
  /// The rest of the screen is blurred.
  Modal = 0x100,
  /// No window at all: the contents are drawn over what the owner has put under them.
  Bare = 0x200,

  Floating = Framed | Title | CloseButton | OuterShading | InnerShading | Margins,
  Default = Floating | Modal,
};
FOYER_FLAGS(PopupStyle)

/// Ready for use once constructed on a running screen. The first Draw paints the window from the bounds, title, style
/// and colours of that moment; destruction puts back what was under it.
class UiPopup : public UiControl {
 public:
  UiPopup();
  ~UiPopup() override;

  EFI_STATUS Draw() override;
  /// EFI_ABORTED when the close button was pressed.
  EFI_STATUS HandleAction(ActionRecord& action) override;

  void SetStyle(PopupStyle style) { style_ = style; }
  /// Sets the size, cut down to the screen's, and puts the popup in the middle of the screen.
  void CenterOnScreen(Extent size);
  /// Takes the window off the screen ahead of destruction. The next Draw paints a new one.
  void Erase();

  String Title;
  FontSize TitleFont;
  Color ShadeColor = 0x03545C;
  Color FillColor = 0x012928;
  Color InnerColor = 0x012928;
  Color TitleColor = Colors::White;
  Point CloseButtonPosition;

 protected:
  /// Has pixels after the first Draw, which a derived class may paint on.
  GraphicsLayer window_{AfterFlush::Hide};

 private:
  Rect WindowArea() const;
  void SaveBackdrop();
  EFI_STATUS PaintWindow();
  EFI_STATUS PaintFrame(Canvas window) const;
  EFI_STATUS PaintTitle(Canvas window) const;
  EFI_STATUS DrawCloseButton();

  PopupStyle style_ = PopupStyle::Default;
  /// What the screen showed before.
  Owned<GraphicsLayer> backdrop_;
  bool shown_ = false;
  bool countedAsOpen_ = false;
  UiButton closeButton_;
  bool closeRequested_ = false;
};

}  // namespace foyer
