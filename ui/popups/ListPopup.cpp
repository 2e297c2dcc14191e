#include "ui/popups/ListPopup.h"

#include <algorithm>

#include "core/lib/HiiString.h"
#include "graphics/text/Font.h"
#include "ui/ModalLoop.h"
#include "ui/popups/DeviceList.h"
#include "ui/popups/PopupScreen.h"

namespace foyer {
namespace {

constexpr int Cell = 8;
constexpr int MinimumCells = 34;
constexpr int SpareCells = 4;

class UiListPopup : public UiDeviceList {
 public:
  EFI_STATUS Initialize(std::u16string_view title, Vector<String> rows) {
    TRY(SetRows(title, std::move(rows)));
    if (IsEmpty()) {
      // The box is 34 cells wide unless its message, with 8 pixels on either side, needs more, as it does in some
      // languages and with the large font: then it grows by whole cells, so that the message is never cut.
      const int cells = std::max(MinimumCells, (MessageWidth() + Cell - 1) / Cell);
      LayOut(cells * Cell, MessageRows);
      return EFI_SUCCESS;
    }
    const int cells = std::max({MinimumCells, GetStringPixelWidth(Title, TitleFont) / Cell, TextWidth() / Cell});
    LayOut((cells + SpareCells) * Cell);
    return EFI_SUCCESS;
  }
};

}  // namespace

Result<size_t> ShowListPopup(std::u16string_view title, Vector<String> rows) {
  PopupScreen screen;
  TRY(screen.Status());
  const auto popup = TRY(Make<UiListPopup>());
  TRY(popup->Initialize(title, std::move(rows)));
  TRY(RunModal(*popup));
  if (!popup->Choice()) return EFI_ABORTED;
  return *popup->Choice();
}

Result<size_t> ShowListPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, std::span<const ListPopupItem> items) {
  Vector<String> rows;
  Vector<size_t> itemOfRow;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].Flag == ListPopupItem::Hidden) continue;
    TRY(rows.Append(HiiGetString(strings, items[i].Token)));
    TRY(itemOfRow.Append(i));
  }
  const String titleText = HiiGetString(strings, title);
  if (titleText.IsNull() && !rows.empty()) return EFI_OUT_OF_RESOURCES;
  return itemOfRow[TRY(ShowListPopup(titleText, std::move(rows)))];
}

}  // namespace foyer
