// The pointer on the screen: its picture, drawn over what the compositor says is there.
#pragma once

#include "core/lib/Event.h"
#include "core/lib/Vector.h"
#include "platform/protocols/MousePointerRecord.h"
#include "reference/board/mouse/Gestures.h"

namespace foyer::reference {

class PointerSprite {
 public:
  /// Fills the driver's half of the record. `timer` is the one from which `MoveTo` is called.
  EFI_STATUS Attach(MousePointerRecord& record, EFI_EVENT timer, uint32_t screenWidth, uint32_t screenHeight);
  void Detach();

  /// Shows the pointer at this place, and takes it off any other.
  void MoveTo(PointerPosition position);
  void Hide();

 private:
  EFI_STATUS LoadPicture();
  bool IsAttached() const;
  void Paint(bool withPointer);

  MousePointerRecord* record_ = nullptr;
  PointerPosition screenSize_;
  /// Where it was drawn last. The compositor draws it there too, so no copy is ever left behind.
  PointerPosition at_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  Vector<uint32_t> picture_;
  Vector<uint32_t> scratch_;
};

}  // namespace foyer::reference
