#include "ui/popups/Boxes.h"

#include <algorithm>

#include "core/boot/HotKeys.h"
#include "core/lib/Services.h"
#include "core/post/TextScreen.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "ui/ModalLoop.h"
#include "ui/popups/MessageBox.h"
#include "ui/popups/PopupScreen.h"

namespace foyer {
namespace {

/// The only flag of `ShowMessageBoxEx` that matters on a graphical screen.
constexpr uint32_t ClearScreenFlag = 0x1000;

/// A message box that a key of the caller's can end. One of text only may have a legend under it.
class UiExtendedBox : public UiMessageBox {
 public:
  UiExtendedBox(std::u16string_view legend, std::span<const HotKey> hotKeys) : legend_(legend), hotKeys_(hotKeys) {}

  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

  std::optional<HotKey> PressedHotKey() const { return pressed_; }

 private:
  std::u16string_view legend_;
  std::span<const HotKey> hotKeys_;
  std::optional<HotKey> pressed_;
};

EFI_STATUS UiExtendedBox::Draw() {
  TRY(UiMessageBox::Draw());
  // Nothing wipes the place under the window, so the legend is drawn only once.
  const Rect below = {Bounds.X, window_.Bounds().Bottom(), Bounds.Width, ActiveLayout().RowHeight};
  return DrawStringAt(below, std::exchange(legend_, {}),
                      {BodyFont(), TextLayoutFlags::Center | TextLayoutFlags::Ellipsis});
}

EFI_STATUS UiExtendedBox::HandleAction(ActionRecord& action) {
  if (!action.IsKey()) return UiMessageBox::HandleAction(action);
  const HotKey key = action.AsHotKey();
  if (std::ranges::any_of(hotKeys_, [&](const HotKey& hotKey) { return KeyMatches(key, hotKey); })) {
    pressed_ = key;
    return EFI_ABORTED;
  }
  const EFI_STATUS status = UiMessageBox::HandleAction(action);
  return hotKeys_.empty() && ButtonCount() == 0 ? EFI_ABORTED : status;
}

}  // namespace

uint8_t ShowMessageBoxText(std::u16string_view title, std::u16string_view message, MessageBoxType type) {
  const PopupScreen screen;
  return Failed(screen.Status()) ? NoButton : AskMessageBox(title, message, type).ValueOr(NoButton);
}

uint8_t ShowMessageByTokens(Str title, Str message, MessageBoxType type) {
  return ShowMessageBoxText(HiiGetString(title), HiiGetString(message), type);
}

EFI_STATUS ShowMessageBoxEx(const CHAR16* title, const CHAR16* message, const CHAR16* legend, uint32_t flags,
                            uint8_t type, const EFI_STRING_ID* options, uint16_t optionCount, const HotKey* hotKeys,
                            uint16_t hotKeyCount, uint8_t* selection, HotKey* key) {
  const MessageBoxType boxType{type};
  const bool custom = boxType == MessageBoxType::CustomButtons;
  if (gSystemTable->ConIn == nullptr) return EFI_NOT_READY;
  if (title == nullptr || message == nullptr) return EFI_INVALID_PARAMETER;
  if (options == nullptr && (custom || optionCount > 0)) return EFI_INVALID_PARAMETER;
  if (hotKeys == nullptr && hotKeyCount > 0) return EFI_INVALID_PARAMETER;
  if (custom && optionCount > UiMessageBox::MaximumButtons) return EFI_UNSUPPORTED;

  std::array<String, UiMessageBox::MaximumButtons> labels;
  const size_t labelCount = custom ? optionCount : 0;
  for (size_t i = 0; i < labelCount; ++i) labels[i] = HiiGetString(OwnStringsHandle(), options[i]);
  const bool showsLegend = legend != nullptr && boxType == MessageBoxType::TextOnly;
  if ((flags & ClearScreenFlag) != 0 && !gGraphicsScreen.IsRunning()) ClearPostScreen(NormalText);

  const PopupScreen screen;
  TRY(screen.Status());
  const auto box = TRY(Make<UiExtendedBox>(showsLegend ? legend : u"", std::span(hotKeys, hotKeyCount)));
  TRY(box->Initialize(title, message, boxType, std::span(labels).first(labelCount)));
  TRY(RunModal(*box));
  if (box->Answer() && selection != nullptr) *selection = *box->Answer();
  if (box->PressedHotKey() && key != nullptr) *key = *box->PressedHotKey();
  return EFI_SUCCESS;
}

uint8_t ShowMessageBox(const MessageBoxDescriptor& descriptor, MessageBoxType type) {
  EFI_HII_HANDLE strings = descriptor.MessageHandle != nullptr ? descriptor.MessageHandle : OwnStringsHandle();
  const String title = HiiGetString(OwnStringsHandle(), descriptor.Title);
  return AskMessageBox(title, HiiGetString(strings, descriptor.Message), type).ValueOr(NoButton);
}

}  // namespace foyer
