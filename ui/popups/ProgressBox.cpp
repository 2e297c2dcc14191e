#include <algorithm>

#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"
#include "ui/input/UiAction.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/MessageBox.h"
#include "ui/popups/PopupScreen.h"
#include "ui/widgets/ProgressBar.h"

namespace foyer {
namespace {

constexpr UINTN Complete = 100;

class UiProgressBox : public UiMessageBox {
 public:
  /// The caller's legend may be gone before the box is.
  EFI_STATUS SetLegend(std::u16string_view legend) {
    legend_ = TRY(String::Copy(legend));
    return EFI_SUCCESS;
  }

  EFI_STATUS Draw() override {
    TRY(UiMessageBox::Draw());
    bar_.Bounds = ProgressBarArea();
    TRY(bar_.Draw());
    return DrawLegend();
  }

  /// The next Draw paints the window afresh, with this title.
  EFI_STATUS SetTitle(std::u16string_view title) {
    Title = TRY(String::Copy(title));
    Erase();
    legendDrawn_ = false;
    return EFI_SUCCESS;
  }

  /// No loop runs this box, so it updates the screen itself.
  EFI_STATUS Show(UINTN percent) {
    // A share beyond 100 fills the bar and no more.
    bar_.SetProgress(Complete, static_cast<uint32_t>(std::min(percent, Complete)));
    const DrawingGuard guard;
    TRY(Draw());
    UpdateScreen();
    return EFI_SUCCESS;
  }

 private:
  /// Nothing wipes the place under the window, so the legend is drawn only once. A progress box shows the caller's
  /// legend as a text-only box does, where a footer kept for text-only boxes would drop it unseen.
  EFI_STATUS DrawLegend() {
    if (std::exchange(legendDrawn_, true) || legend_.empty()) return EFI_SUCCESS;
    const Rect below = {Bounds.X, window_.Bounds().Bottom(), Bounds.Width, ActiveLayout().RowHeight};
    return DrawStringAt(below, legend_, {BodyFont(), TextLayoutFlags::Center | TextLayoutFlags::Ellipsis});
  }

  UiProgressBar bar_;
  String legend_;
  bool legendDrawn_ = false;
};

/// What a caller's handle points to.
struct OpenProgressBox {
  PopupScreen Screen;
  UiProgressBox Box;
};

std::u16string_view TextOf(const CHAR16* text) { return text != nullptr ? text : u""; }

EFI_STATUS Open(const CHAR16* title, const CHAR16* message, const CHAR16* legend, void*& handle) {
  // A caller takes EFI_UNSUPPORTED for "no box here" and shows its progress some other way.
  Result<Owned<OpenProgressBox>> made = Make<OpenProgressBox>();
  if (!made) return EFI_UNSUPPORTED;
  Owned<OpenProgressBox> open = *std::move(made);
  TRY(open->Screen.Status());
  open->Box.SetStyle(Without(PopupStyle::Default, PopupStyle::CloseButton));
  TRY(open->Box.Initialize(TextOf(title), TextOf(message), MessageBoxType::Progress));
  TRY(open->Box.SetLegend(TextOf(legend)));
  TRY(open->Box.Show(0));
  handle = open.Release();
  return EFI_SUCCESS;
}

EFI_STATUS Update(UiProgressBox& box, const CHAR16* message, UINTN percent, HotKey* key) {
  if (message != nullptr) TRY(box.SetMessage(message));
  TRY(box.Show(percent));
  UiAction input;
  TRY(input.GetAction());
  if (key != nullptr) *key = input.AsHotKey();
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS RedrawProgressBox(void* box, const CHAR16* title, const CHAR16* message, UINTN percent) {
  if (box == nullptr) return EFI_INVALID_PARAMETER;
  UiProgressBox& shown = static_cast<OpenProgressBox*>(box)->Box;
  if (title != nullptr) TRY(shown.SetTitle(title));
  if (message != nullptr) TRY(shown.SetMessage(message));
  return shown.Show(percent);
}

EFI_STATUS ShowProgressBox(ProgressCommand command, const CHAR16* title, const CHAR16* message, const CHAR16* legend,
                           UINTN percent, void** box, HotKey* key) {
  auto* open = box != nullptr && command != ProgressCommand::Open ? static_cast<OpenProgressBox*>(*box) : nullptr;
  switch (command) {
    case ProgressCommand::Open: return box != nullptr ? Open(title, message, legend, *box) : EFI_INVALID_PARAMETER;
    case ProgressCommand::Update: return open != nullptr ? Update(open->Box, message, percent, key) : EFI_UNSUPPORTED;
    case ProgressCommand::Close:
      if (open != nullptr) *box = nullptr;
      Owned<OpenProgressBox>(open).Reset();
      break;
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
