// The large window on which the full-page screens of the board's features are built.
#pragma once

#include "ui/widgets/Button.h"

namespace foyer {

enum class DialogStyle : uint32_t {
  None = 0,
  Title = 0x01,
  CloseButton = 0x02,
  /// The body runs from one colour to the other; otherwise it is flat in the first.
  Gradient = 0x10,
  Standard = Title | CloseButton | Gradient,
};
FOYER_FLAGS(DialogStyle)

/// Covers the screen between the top strip and the bottom bar, where the layout has it: a title at the top left, a
/// close button at the top right, and a body between two thin edges. It counts as an open window from construction to
/// destruction, and then puts back what was under it. A screen derives from it, draws on top of it and offers it every
/// action first.
class UiDialogWindow : public UiControl {
 public:
  UiDialogWindow();
  ~UiDialogWindow() override;

  /// The first Draw saves the screen and paints the window; later ones show it again, with a title set since.
  EFI_STATUS Draw() override;
  /// EFI_ABORTED when the close button was pressed; EFI_UNSUPPORTED for whatever is not the close button's, which the
  /// derived screen then handles.
  EFI_STATUS HandleAction(ActionRecord& action) override;

  EFI_STATUS SetFocus(bool /*focus*/) override { return EFI_SUCCESS; }
  /// The window is where the layout has it, whatever is asked.
  void SetPosition(Point position) override;
  void SetDimensions(Extent size) override;

  void SetTitle(String title);
  void SetTitlePosition(Point position) { titlePosition_ = position; }
  void SetTitleFont(FontSize font) { titleFont_ = font; }
  /// The body's two colours, and one for the derived screen. They reach a window that has not yet been drawn.
  void SetColors(Color bodyStart, Color bodyEnd, Color accent);
  Color AccentColor() const { return accent_; }

  DialogStyle Style = DialogStyle::Standard;

 protected:
  /// The window as drawn, for a screen to blend what never changes into it; empty until the first Draw has painted it.
  Canvas WindowPixels() { return window_.Pixels(); }
  const GraphicsLayer& WindowLayer() const { return window_; }

 private:
  EFI_STATUS PaintWindow();
  EFI_STATUS PaintBody(Canvas window) const;
  void PaintEdges(Canvas window) const;
  EFI_STATUS PaintTitle();
  EFI_STATUS PaintCloseButton();

  /// What the screen showed before the first Draw.
  Owned<GraphicsLayer> snapshot_;
  bool drawn_ = false;
  GraphicsLayer window_{AfterFlush::Hide};
  GraphicsLayer title_{AfterFlush::Hide};
  UiButton closeButton_;
  bool closeButtonPainted_ = false;
  bool closeRequested_ = false;

  String titleText_;
  bool titleValid_ = false;
  Point titlePosition_;
  FontSize titleFont_;
  Color bodyStart_ = 0;
  Color bodyEnd_ = 0;
  Color accent_ = 0;
};

}  // namespace foyer
