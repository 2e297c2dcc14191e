#include "ui/popups/BootDevicePopup.h"

#include <algorithm>

#include "core/boot/BootFlow.h"
#include "core/boot/BootMenu.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "strings/Tokens.h"
#include "ui/ModalLoop.h"
#include "ui/controls/Clock.h"
#include "ui/popups/DeviceList.h"

namespace foyer {
namespace {

constexpr int MinimumNameWidth = 272;
constexpr int NamePadding = 32;
constexpr int ScrollBarRoom = 24;

class UiBootDevicePopup : public UiDeviceList {
 public:
  EFI_STATUS Initialize();
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

 private:
  EFI_STATUS MakeButtons();
  void LayOut();
  void FocusOn(const UiControl& part);
  const UiControl& NextInTabOrder() const;

  UiButton enterSetup_;
  /// Boots the default, or without a boot device starts the machine again.
  UiButton second_;
  /// Shows the time and takes no input.
  UiClock clock_;
  bool buttonPressed_ = false;
};

EFI_STATUS UiBootDevicePopup::Initialize() {
  Vector<String> names;
  for (const BootNowEntry& entry : gBootNowEntries) TRY(names.Append(TRY(String::Copy(entry.Name))));
  TRY(SetRows(HiiGetString(Str::SelectBootDevice), std::move(names)));
  TRY(MakeButtons());
  LayOut();
  clock_.DisplayOnly = true;
  clock_.Bounds = ActiveLayout().ClockRect;
  return EFI_SUCCESS;
}

EFI_STATUS UiBootDevicePopup::MakeButtons() {
  enterSetup_.SetThemedFaces();
  second_.SetThemedFaces();
  TRY(enterSetup_.SetText(HiiGetString(Str::EnterSetup)));
  enterSetup_.SetCallback([this] { buttonPressed_ = gSetupRequested = true; });

  TRY(second_.SetText(HiiGetString(IsEmpty() ? Str::Reboot : Str::BootDefault)));
  second_.SetCallback([this] {
    if (IsEmpty()) gRuntimeServices->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
    buttonPressed_ = true;
  });

  const int labelWidth =
      std::max(GetStringPixelWidth(enterSetup_.Text(), BodyFont()), GetStringPixelWidth(second_.Text(), BodyFont()));
  const Extent size = {labelWidth + LabelPadding, ActiveLayout().PopupButtonHeight};
  enterSetup_.SetDimensions(size);
  second_.SetDimensions(size);
  return EFI_SUCCESS;
}

void UiBootDevicePopup::LayOut() {
  const ScreenLayout& layout = ActiveLayout();
  const auto [side, top, bottom] = layout.ListBoxMetrics;
  const Extent button = second_.Bounds.Size();
  const int scrollBarRoom = HasScrollBar() ? ScrollBarRoom : 0;
  const int listWidth = std::max(IsEmpty() ? 0 : MinimumNameWidth, TextWidth()) + NamePadding + scrollBarRoom;
  const int listHeight = (IsEmpty() ? MessageRows : VisibleRows()) * layout.RowHeight;
  CenterOnScreen({std::max(listWidth, 2 * button.Width + ButtonGap) + 2 * side,
                  top + TitleRowHeight + listHeight + bottom + ButtonGap + button.Height + side});

  PlaceRows(
      {Bounds.X + side, Bounds.Y + top + TitleRowHeight, Bounds.Width - 2 * side - scrollBarRoom, layout.RowHeight});
  // Below the buttons stands the side margin: in the large layouts 16 pixels would set them on the frame's border.
  const int buttonY = Bounds.Bottom() - side - button.Height;
  enterSetup_.SetPosition({Bounds.Center().X - ButtonGap / 2 - button.Width, buttonY});
  second_.SetPosition({Bounds.Center().X + ButtonGap / 2, buttonY});
}

EFI_STATUS UiBootDevicePopup::Draw() {
  TRY(UiDeviceList::Draw());
  TRY(enterSetup_.Draw());
  TRY(second_.Draw());
  // A clock that cannot read the time must not keep the menu from being shown.
  static_cast<void>(clock_.Draw());
  return DrawButtonSeparator(second_.Bounds.Y);
}

void UiBootDevicePopup::FocusOn(const UiControl& part) {
  Focused = &part == this;
  enterSetup_.SetFocus(&part == &enterSetup_);
  second_.SetFocus(&part == &second_);
}

const UiControl& UiBootDevicePopup::NextInTabOrder() const {
  if (enterSetup_.Focused) return second_;
  if (second_.Focused) return *this;
  return enterSetup_;
}

EFI_STATUS UiBootDevicePopup::HandleAction(ActionRecord& action) {
  if (Succeeded(enterSetup_.HandleAction(action)) || Succeeded(second_.HandleAction(action))) {
    return buttonPressed_ ? EFI_ABORTED : EFI_SUCCESS;
  }
  if (action.KeyCode() == ActionTab) {
    FocusOn(NextInTabOrder());
    return EFI_SUCCESS;
  }
  const EFI_STATUS status = UiDeviceList::HandleAction(action);
  // What the list takes brings the focus back to it, so that Enter then means the row that is lit.
  if (Succeeded(status) && !IsEmpty()) FocusOn(*this);
  // Its timer actions keep the clock going.
  return status == EFI_UNSUPPORTED ? clock_.HandleAction(action) : status;
}

}  // namespace

EFI_STATUS RunBootDevicePopup() {
  const auto popup = TRY(Make<UiBootDevicePopup>());
  TRY(popup->Initialize());
  TRY(RunModal(*popup));
  if (const auto row = popup->Choice()) gBootMenuSelection = gBootNowEntries[*row].Index;
  return EFI_SUCCESS;
}

}  // namespace foyer
