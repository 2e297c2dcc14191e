// The base of everything that has a place on the screen: setup rows, popups and widgets.
#pragma once

#include "browser/data/Records.h"
#include "core/lib/Vector.h"
#include "core/post/DefaultColors.h"
#include "graphics/Layout.h"
#include "ui/UiObject.h"

namespace foyer {

class UiControl : public UiObject {
 public:
  /// Binds the control to a question or statement; a widget needs none. EFI_UNSUPPORTED for a record that has no opcode
  /// or is not meant for the screen. A derived class hides this with its own, which is called by that class's name.
  EFI_STATUS Initialize(const ControlRecord& record);

  /// A failure is a refusal, on which a frame offers the focus to the next control.
  virtual EFI_STATUS SetFocus(bool focus);
  virtual void SetPosition(Point position);
  virtual void SetDimensions(Extent size);

  /// Opens the popup of a widget that was reached with Tab.
  virtual EFI_STATUS Activate() { return EFI_UNSUPPORTED; }

  /// Whether the click that gives the control the focus also works it.
  virtual bool ActsOnFirstClick() const { return false; }
  /// Where the wheel leaves the pointer when it moves the focus here.
  virtual Point PointerRest() const;

  /// False while a condition hides the control; one that is grayed out is still shown.
  bool IsShown() const;
  bool IsGrayedOut() const;

  /// A copy of the record's head; all zeros for a widget.
  ControlRecord Record = {};
  /// The text attributes that the board's colours hook gave a setup row when it was made; all zeros for a widget.
  ColorScheme Colors = {};
  /// The opcodes that the record points at, when they were made for this control.
  Buffer OwnedOpcodes;
  Rect Bounds;
  /// Of the frame that holds the control; set before it is sized.
  FrameKind Frame = FrameKind::Items;
  bool Focused = false;
  /// The control has a popup or an edit open, and gets every action before anyone else.
  bool Open = false;

 protected:
  /// For the Initialize of a setup row: asks the board for its colours.
  void TakeBoardColors();
};

}  // namespace foyer
