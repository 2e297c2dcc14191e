#include "ui/popups/EditPopup.h"

#include <algorithm>

#include "core/HookTable.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "ui/ModalLoop.h"
#include "ui/popups/Popup.h"
#include "ui/popups/PopupScreen.h"
#include "ui/widgets/EditField.h"

namespace foyer {
namespace {

constexpr int TitleRowHeight = 19;

class UiEditPopup : public UiPopup {
 public:
  EFI_STATUS Initialize(std::u16string_view prompt, size_t maxLength, TextEntry entry, std::u16string_view text);
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

  bool IsAccepted() const { return accepted_; }
  std::u16string_view Text() const { return field_.Editor.Text(); }

 private:
  void LayOut();
  EFI_STATUS HandleOtherKey(const KeyCodeRecord& key);

  UiEditField field_;
  bool accepted_ = false;
};

EFI_STATUS UiEditPopup::Initialize(std::u16string_view prompt, size_t maxLength, TextEntry entry,
                                   std::u16string_view text) {
  Title = TRY(String::Copy(prompt));
  TRY(field_.Editor.Initialize(maxLength, maxLength));
  field_.Editor.SetText(text);
  field_.Masked = entry == TextEntry::Password;
  field_.SetFocus(true);
  LayOut();
  return EFI_SUCCESS;
}

void UiEditPopup::LayOut() {
  const ScreenLayout& layout = ActiveLayout();
  const auto [top, titleGap, fieldRow, bottomGap, unused] = layout.EditPopupMetrics;
  const int textWidth = std::max(GetStringPixelWidth(Title, TitleFont), GetStringPixelWidth(Text(), BodyFont()));
  CenterOnScreen(
      {layout.EditPopupBox.MinimumWidth + textWidth, top + titleGap + fieldRow + bottomGap + BodyFont().LineHeight()});

  const int margin = layout.EditPopupBox.Margin;
  field_.Bounds = {Bounds.X + margin, Bounds.Y + top + titleGap + TitleRowHeight, Bounds.Width - 2 * margin,
                   layout.EditHeight};
}

EFI_STATUS UiEditPopup::Draw() {
  TRY(UiPopup::Draw());
  return field_.Draw();
}

EFI_STATUS UiEditPopup::HandleAction(ActionRecord& action) {
  if (const EFI_STATUS status = UiPopup::HandleAction(action); status != EFI_UNSUPPORTED) return status;
  const UiActionCode code = action.Code();
  if (code == ActionEnter || code == ActionEscape) {
    accepted_ = code == ActionEnter;
    return EFI_ABORTED;
  }
  if (code == ActionUp || code == ActionDown) return EFI_UNSUPPORTED;
  const EFI_STATUS status = field_.HandleAction(action);
  return status == EFI_UNSUPPORTED && action.IsKey() ? HandleOtherKey(action.Key) : status;
}

EFI_STATUS UiEditPopup::HandleOtherKey(const KeyCodeRecord& key) {
  // Plain entry takes characters beyond ASCII too, but no control character: one would sit in a profile or file
  // name unseen.
  if (!field_.Masked && key.UnicodeChar > u'\x7F') {
    field_.Editor.Type(key.UnicodeChar);
    return EFI_SUCCESS;
  }
  // The lock keys come with neither a character nor a scan code.
  if (key.UnicodeChar != 0 || key.ScanCode != 0) CallKeyHandledHook();
  return EFI_UNSUPPORTED;
}

}  // namespace

Result<String> ShowEditPopup(std::u16string_view prompt, size_t maxLength, TextEntry entry,
                             std::u16string_view initialText) {
  PopupScreen screen;
  TRY(screen.Status());
  const auto popup = TRY(Make<UiEditPopup>());
  TRY(popup->Initialize(prompt, maxLength, entry, initialText));
  TRY(RunModal(*popup));
  if (!popup->IsAccepted()) return EFI_UNSUPPORTED;
  return String::Copy(popup->Text());
}

}  // namespace foyer
