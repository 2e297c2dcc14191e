#include "ui/popups/DeviceList.h"

#include "core/lib/HiiString.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"
#include "strings/Tokens.h"

namespace foyer {

EFI_STATUS UiDeviceList::SetRows(std::u16string_view title, Vector<String> rows) {
  SetItems(std::move(rows));
  SetCallback([this](std::optional<size_t> choice) {
    choice_ = choice;
    done_ = true;
  });
  Title = IsEmpty() ? HiiGetString(Str::Information) : TRY(String::Copy(title));
  if (IsEmpty()) message_ = HiiGetString(Str::NoBootDevice);
  return EFI_SUCCESS;
}

int UiDeviceList::TextWidth() const { return IsEmpty() ? GetStringPixelWidth(message_, BodyFont()) : WidestItem(); }

EFI_STATUS UiDeviceList::Draw() {
  if (!IsEmpty()) return UiListBox::Draw();
  // With no rows there is no list to draw: only the popup's frame, and the message in it.
  TRY(UiPopup::Draw());  // NOLINT(bugprone-parent-virtual-call)
  const Point at = FirstRow().Origin() + MessageOffset;
  const Rect line = {at.X, at.Y, Bounds.Right() - at.X, BodyFont().LineHeight()};
  return DrawStringAt(line, message_, {BodyFont(), TextLayoutFlags::Left | TextLayoutFlags::Top});
}

EFI_STATUS UiDeviceList::HandleAction(ActionRecord& action) {
  if (IsEmpty()) {
    return action.Code() == ActionEscape ? EFI_ABORTED
                                         : UiPopup::HandleAction(action);  // NOLINT(bugprone-parent-virtual-call)
  }
  const EFI_STATUS status = UiListBox::HandleAction(action);
  return done_ ? EFI_ABORTED : status;
}

}  // namespace foyer
