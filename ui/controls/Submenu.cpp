#include "ui/controls/Submenu.h"

#include <algorithm>

#include "browser/forms/Callbacks.h"
#include "browser/special/SpecialControls.h"
#include "core/lib/HiiString.h"
#include "graphics/FvImage.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "ui/application/Application.h"
#include "ui/controls/Memo.h"

namespace foyer {
namespace {

constexpr int IconInset = 4;
constexpr int MinimumIconWidth = 28;
constexpr int IconTextGap = 8;

/// Positions in the layout's `DefaultMenuIcons`.
enum DefaultIcon : uint8_t { PlainIcon, InteractiveIcon, ExitIcon };

/// Forms name an icon by its file in the small layout, whichever layout is active.
const EFI_GUID* FindMenuIconByGuid(std::u16string_view text) {
  const auto named = ParseGuidString(text);
  for (size_t index = 0; named && index < std::size(Layout1024.MenuIcons); ++index) {
    if (Layout1024.MenuIcons[index] == *named) return &ActiveLayout().MenuIcons[index];
  }
  return nullptr;
}

bool IsExitAction(const ControlRecord& record) {
  const auto special = FindSpecialControl(record);
  return special && Has(special->Record->Flags, SpecialFlags::ActsByKind) && special->Record->Kind == SpecialKind::Exit;
}

}  // namespace

void UiSubmenu::SetDimensions(Extent size) { UiSetupControl::SetDimensions({ActiveLayout().PromptWidth, size.Height}); }

EFI_GUID UiSubmenu::Icon() const {
  const ImageTriple& defaults = ActiveLayout().DefaultMenuIcons;
  const String help = HiiGetString(Record.HiiHandle, Record.HelpToken, English);
  if (help.View().starts_with(MenuIconPrefix)) {
    const EFI_GUID* icon = FindMenuIconByGuid(help.View().substr(MenuIconPrefix.size()));
    return icon != nullptr ? *icon : defaults[InteractiveIcon];
  }
  if (IsExitAction(Record)) return defaults[ExitIcon];
  return defaults[IsInteractive() ? InteractiveIcon : PlainIcon];
}

EFI_STATUS UiSubmenu::Draw() {
  if (!IsShown()) return EFI_UNSUPPORTED;
  const String prompt = HiiGetString(Record.HiiHandle, GetQuestionPrompt(Record.Opcode));
  if (prompt.IsNull()) return EFI_OUT_OF_RESOURCES;

  const Rect row = ItemArea();
  if (Focused) TRY(CreateShapeLayer(row, {.Style = ShapeStyle::Solid, .Outline = Colors::Selection}));
  const EFI_GUID iconFile = Icon();
  const Extent icon = LoadFvImage(iconFile).Size();
  TRY(CreatePictureLayer({row.X + IconInset, row.Centered(icon).Y}, iconFile));

  const int indent = std::max(icon.Width, MinimumIconWidth) + IconTextGap;
  const Color color = Focused ? Colors::SelectedText : IsGrayedOut() ? Colors::DisabledText : Colors::White;
  const TextStyle style = {BodyFont(), TextLayoutFlags::Left | TextLayoutFlags::Ellipsis, color};
  TRY(DrawStringAt({row.X + indent, row.Y, row.Width - indent, row.Height}, prompt, style));
  return CreateMarkerIconLayer({ActiveLayout().ItemsArea.X, Bounds.Y}, Bounds.Height);
}

Rect UiSubmenu::ItemArea() const { return Rect::At(Bounds.Origin(), {Bounds.Width, ActiveLayout().RowHeight}); }

EFI_STATUS UiSubmenu::HandleAction(ActionRecord& action) {
  if (action.IsTimer()) return refresh_.Elapsed(Record) ? EFI_SUCCESS : EFI_UNSUPPORTED;
  const bool fired = action.KeyCode() == ActionEnter || action.CodeIn(ItemArea()) == ActionMouseClick;
  if (!Focused || !fired) return EFI_UNSUPPORTED;
  Follow();
  return EFI_SUCCESS;
}

void UiSubmenu::ShowDestination() const {
  gUiApplication->ShowPage(Record.DestPageId);
  UiPage* destination = gUiApplication->Page(Record.DestPageId);
  if (destination != nullptr && Record.FocusQuestionId != 0) {
    destination->MainFrame().FocusQuestion(Record.FocusQuestionId);
  }
}

void UiSubmenu::Follow() {
  const size_t origin = gUiApplication->PageIndex;
  SnapshotControlValue(nullptr);
  ShowDestination();

  const UiControl* item = this;
  if (IsInteractive()) {
    const EFI_STATUS answer = InvokeControlCallback(Record, EFI_BROWSER_ACTION_CHANGED);
    if (answer != EFI_SUCCESS && answer != EFI_UNSUPPORTED) return gUiApplication->ShowPage(origin);
    if (IsRetired()) {
      UiPage* rebuilt = gUiApplication->Page(origin);
      item = rebuilt != nullptr ? rebuilt->FindControlObject(Record) : nullptr;
    }
  }
  if (item != nullptr) HandleSpecialControlAction(item->Record);
}

}  // namespace foyer
