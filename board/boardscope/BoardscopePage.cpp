#include "board/boardscope/BoardscopePage.h"

#include "assets/Pictures.h"
#include "core/HookTable.h"
#include "core/lib/HiiString.h"
#include "graphics/screen/Screen.h"
#include "platform/uefi/SimpleTextInput.h"

namespace foyer {
namespace {

constexpr char16_t TabCharacter = u'\t';

bool IsRowOnlyForTheScreen(BoardscopeItemClass kind) {
  return kind == BoardscopeItemClass::ComponentLabel || kind == BoardscopeItemClass::ZoomArea ||
         kind == BoardscopeItemClass::VgaPort;
}

/// A presence test in parameter 3 of a row: bit 20 drops the row, or else the GPIO in its low byte must read bit 14.
bool PassesRowPresenceTest(const BoardscopeItemRow& row) {
  const uint64_t test = row.Parameters[3];
  if (Bits(test, 0, 32) == 0) return true;
  if (Bit(test, 20)) return false;
  return ReadGpioPresence(static_cast<uint8_t>(test)) == (Bit(test, 14) ? 1 : 0);
}

}  // namespace

EFI_STATUS BoardscopeBackground::Initialize(BoardscopePage& page) {
  const BoardscopeLayout& layout = ActiveBoardscopeLayout();
  picture_ = TRY(LoadItemImage(Picture::BoardscopeBoard, layout.Picture));
  const Extent size = picture_->Bounds().Size();
  picture_->Position = {static_cast<int>(static_cast<unsigned>(gGraphicsScreen.Width - size.Width) / 2),
                        static_cast<int>(static_cast<unsigned>(gGraphicsScreen.Height - size.Height) / 2)};
  page.SetPanelOrigin(BoardscopePanel::Board, picture_->Position);
  Title = HiiGetString(Str::BoardscopeTitle);
  return EFI_SUCCESS;
}

EFI_STATUS BoardscopeBackground::Draw() {
  TRY(UiPopup::Draw());
  if (picture_) BringLayerToTop(*picture_);
  return EFI_SUCCESS;
}

EFI_STATUS BoardscopeBackground::HandleAction(ActionRecord& action) {
  if ((action.IsKey() || action.IsMouse()) && action.Code() == ActionEscape) return EFI_ABORTED;
  return UiPopup::HandleAction(action);
}

EFI_STATUS BoardscopePage::Initialize() {
  if (!InBoardscopeTextPass()) TRY(PlaceWindow());
  const std::span<BoardscopeItemRow> rows = BoardscopeItemTable();
  for (size_t i = 0; i < rows.size(); ++i) {
    BoardscopeItemRow& row = rows[i];
    if (row.Class == BoardscopeItemClass::Used) continue;
    if (InBoardscopeTextPass() && IsRowOnlyForTheScreen(row.Class)) continue;
    if (!PassesRowPresenceTest(row)) {
      row.Class = BoardscopeItemClass::Used;
      continue;
    }
    auto made = MakeItem(rows, i);
    if (!made) {
      if (made.Status() == EFI_OUT_OF_RESOURCES) return made.Status();
      continue;
    }
    Owned<BoardscopeItem> item = std::move(*made);
    const Point origin = PanelOrigin(row.Panel);
    item->SetPosition({origin.X + row.X, origin.Y + row.Y});
    item->SetDimensions({row.Width, row.Height});
    TRY(items_.Append(std::move(item)));
  }
  return EFI_SUCCESS;
}

/// An item for the row, or EFI_NOT_FOUND when a later row for the same area is to be tried instead.
Result<Owned<BoardscopeItem>> BoardscopePage::MakeItem(std::span<BoardscopeItemRow> rows, size_t index) {
  const BoardscopeItemRow& row = rows[index];
  Owned<BoardscopeItem> item = TRY(CreateBoardscopeItem(row.Class));
  item->Parameters = row.Parameters;
  item->Label = row.Label;
  item->Image = row.Image;
  item->Panel = static_cast<uint8_t>(row.Panel);
  const bool found = !Failed(item->Initialize(*this));
  const auto alternatives = rows.subspan(index + 1);
  if (!found) {
    // Without another row for the area, this one stays to show it as empty.
    for (const BoardscopeItemRow& other : alternatives) {
      if (other.Class != BoardscopeItemClass::Used && other.SameArea(row)) return EFI_NOT_FOUND;
    }
    return item;
  }
  for (BoardscopeItemRow& other : alternatives) {
    if (other.SameArea(row)) other.Class = BoardscopeItemClass::Used;
  }
  return item;
}

EFI_STATUS BoardscopePage::PlaceWindow() {
  background_ = TRY(Make<BoardscopeBackground>());
  TRY(background_->Initialize(*this));
  const BoardscopeLayout& layout = ActiveBoardscopeLayout();
  const auto& frame = ActiveLayout().PopupFrameMetrics;
  const Rect picture = background_->PictureArea();
  const Point margin = layout.WindowMargin;
  background_->SetPosition(
      {picture.X - margin.X - frame.Inner.Left, picture.Y - margin.Y - frame.Inner.Top - frame.TitleBarHeight});
  background_->SetDimensions(
      {2 * margin.X + frame.Inner.Left + picture.Width + frame.Inner.Right,
       2 * margin.Y + frame.Inner.Top + frame.TitleBarHeight + picture.Height + frame.Inner.Bottom});
  return EFI_SUCCESS;
}

void BoardscopePage::SetPanelOrigin(BoardscopePanel panel, Point origin) {
  const auto index = static_cast<size_t>(panel);
  if (index < origins_.size()) origins_[index] = origin;
}

EFI_STATUS BoardscopePage::Draw() {
  if (background_) TRY(background_->Draw());
  bool hotSeen = false;
  for (const Owned<BoardscopeItem>& item : items_) {
    if (item->Panel != currentPanel_) continue;
    if (hotSeen) item->SetHot(false);
    item->Draw();
    hotSeen |= item->IsHot();
    if (showAll_ && !item->IsHot()) {
      item->SetHot(true);
      item->DrawHotFrame();
      item->SetHot(false);
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS BoardscopePage::HandleAction(ActionRecord& action) {
  EFI_STATUS result = EFI_UNSUPPORTED;
  if (currentPanel_ == 0 && background_) {
    const EFI_STATUS status = background_->HandleAction(action);
    if (status == EFI_ABORTED) return status;
    if (status == EFI_SUCCESS) result = EFI_SUCCESS;
  }
  for (const Owned<BoardscopeItem>& item : items_) {
    if (item->Panel != currentPanel_) continue;
    const EFI_STATUS status = item->HandleAction(action);
    if (status == EFI_ABORTED) return status;
    if (status != EFI_SUCCESS) continue;
    result = EFI_SUCCESS;
    if (item->Panel != currentPanel_) {
      currentPanel_ = item->Panel;
      break;
    }
  }
  if (result == EFI_SUCCESS || !action.IsKey()) return result;
  if (action.Key.ScanCode == SCAN_F1) {
    showAll_ = !showAll_;
    return EFI_SUCCESS;
  }
  if (action.Key.UnicodeChar == TabCharacter) return StepHotItem();
  return result;
}

bool BoardscopePage::IsEligible(const BoardscopeItem& item) const {
  return item.Panel == currentPanel_ && (currentPanel_ == 0 || !item.OpensPanel());
}

/// Tab: the next item of the panel after the hot one becomes hot, or the first one after the last.
EFI_STATUS BoardscopePage::StepHotItem() {
  showAll_ = false;
  bool afterHot = false;
  for (const Owned<BoardscopeItem>& item : items_) {
    if (afterHot && IsEligible(*item)) {
      item->SetHot(true);
      return EFI_SUCCESS;
    }
    if (!item->IsHot()) continue;
    item->SetHot(false);
    if (item->Panel != currentPanel_) break;
    afterHot = true;
  }
  for (const Owned<BoardscopeItem>& item : items_) {
    if (IsEligible(*item)) {
      item->SetHot(true);
      return EFI_SUCCESS;
    }
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
