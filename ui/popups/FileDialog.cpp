#include "ui/popups/FileDialog.h"

#include "ui/ModalLoop.h"
#include "ui/popups/PopupScreen.h"

namespace foyer {
namespace {

/// The browser's panel is the window: the rest of the screen is blurred behind it, and comes back when it closes.
class UiFileDialog : public UiPopup {
 public:
  explicit UiFileDialog(FileBrowserOwner& owner) : Browser(owner) {
    SetStyle(PopupStyle::Modal);
    Bounds = Browser.PanelArea();
  }

  EFI_STATUS Draw() override {
    TRY(UiPopup::Draw());
    return Browser.Draw();
  }
  EFI_STATUS HandleAction(ActionRecord& action) override { return Browser.HandleAction(action); }

  UiFileBrowser Browser;
};

}  // namespace

EFI_STATUS RunFileDialog(FileBrowserMode mode, std::u16string_view pattern, FileBrowserOwner& owner,
                         std::u16string_view messageTitle) {
  const PopupScreen screen;
  TRY(screen.Status());
  const auto dialog = TRY(Make<UiFileDialog>(owner));
  dialog->Browser.Mode = mode;
  if (!pattern.empty()) dialog->Browser.Pattern = TRY(String::Copy(pattern));
  if (!messageTitle.empty()) dialog->Browser.MessageTitle = TRY(String::Copy(messageTitle));
  TRY(RunModal(*dialog, [&] { return dialog->Browser.IsDone(); }));
  return dialog->Browser.IsDone() ? EFI_SUCCESS : EFI_ABORTED;
}

}  // namespace foyer
