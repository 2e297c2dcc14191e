#include "core/post/PostManager.h"

#include <algorithm>

#include "core/boot/Handoff.h"
#include "core/lib/Services.h"
#include "core/post/PostMessages.h"
#include "core/post/PostScreen.h"
#include "core/post/PostStatus.h"
#include "core/post/QuietBoot.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/ListPopup.h"

namespace foyer {
namespace {

std::u16string_view TextOf(const CHAR16* text) { return text != nullptr ? text : u""; }

/// The operation, refused while there is no console.
template <auto Operation, typename... Arguments>
EFI_STATUS WithConsole(Arguments... arguments) {
  return gSystemTable->ConOut != nullptr ? Operation(arguments...) : EFI_NOT_READY;
}

EFI_STATUS ShowMessage(const CHAR16* message, LineFeed lineFeed) {
  if (!gPostMessagesAllowed) return EFI_UNSUPPORTED;
  if (gSystemTable->ConOut == nullptr) return EFI_NOT_READY;
  OutputPostMessage(TextOf(message), lineFeed);
  return EFI_SUCCESS;
}

EFI_STATUS PostMgrShowPostMessageEx(const CHAR16* message, PostMessageMode mode) {
  return mode == PostMessageMode::NoLineFeed ? ShowMessage(message, LineFeed::No) : EFI_UNSUPPORTED;
}

EFI_STATUS PostMgrShowQuietBootText(const CHAR16* text, INTN x, INTN y, ImageAlignment alignment, uint32_t foreground,
                                    uint32_t background) {
  return DrawQuietBootText(text, {alignment, x, y}, foreground, background);
}

EFI_STATUS PostMgrShowMessageBox(const CHAR16* title, const CHAR16* message, uint8_t type, uint8_t* selection) {
  const uint8_t button = ShowMessageBoxText(TextOf(title), TextOf(message), MessageBoxType{type});
  if (selection != nullptr) *selection = button;
  // A box that was never shown is not reported as answered: the caller would take 255 for a button.
  return button != NoButton ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS PostMgrSwitchToTextPost() {
  if (!gPostMessagesAllowed || !gQuietBoot || LocateGraphicsOutput() == nullptr) return EFI_UNSUPPORTED;
  gQuietBoot = false;
  StopImageAnimations();
  DrawPostScreenLogo();
  return EFI_SUCCESS;
}

EFI_STATUS PostMgrSetCursor(UINTN column, UINTN row) {
  if (column >= gTextScreen.Columns || row >= gTextScreen.Rows) return EFI_UNSUPPORTED;
  gPostCursor = {column, row};
  return EFI_SUCCESS;
}

EFI_STATUS PostMgrGetCursor(UINTN* column, UINTN* row) {
  if (column == nullptr || row == nullptr) return EFI_INVALID_PARAMETER;
  *column = std::min(gPostCursor.Column, gTextScreen.Columns - 1);
  *row = std::min(gPostCursor.Row, gTextScreen.Rows - 1);
  return EFI_SUCCESS;
}

PostStatus PostMgrGetPostStatus() { return gPostStatus; }

EFI_STATUS PostMgrSetPostAttribute(uint8_t attribute) {
  gPostAttribute = attribute;
  return EFI_SUCCESS;
}

EFI_STATUS PostMgrGetPostAttribute(uint8_t* attribute) {
  // Another driver's null pointer is refused rather than written through.
  if (attribute == nullptr) return EFI_INVALID_PARAMETER;
  *attribute = gPostAttribute;
  return EFI_SUCCESS;
}

EFI_STATUS PostMgrShowMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, UINTN, const ListPopupItem* items,
                           uint16_t count, uint16_t* selection) {
  if (gPostStatus < PostStatus::Waiting) return EFI_NOT_READY;
  // Arguments that would be read or written through a null pointer are refused before anything is shown.
  if (selection == nullptr || (items == nullptr && count != 0)) return EFI_INVALID_PARAMETER;
  *selection = static_cast<uint16_t>(TRY(ShowListPopup(strings, title, {items, count})));
  return EFI_SUCCESS;
}

EFI_STATUS PostMgrReserved17() { return EFI_UNSUPPORTED; }

}  // namespace

EFI_STATUS PostMgrShowPostMessage(const CHAR16* message) { return ShowMessage(message, LineFeed::Yes); }

constexpr PostManagerProtocol gPostManager = {
    .BootHandoff = PostMgrBootHandoff,
    .ShowPostMessage = PostMgrShowPostMessage,
    .ShowPostMessageEx = PostMgrShowPostMessageEx,
    .ShowQuietBootText = WithConsole<PostMgrShowQuietBootText>,
    .ShowMessageBox = WithConsole<PostMgrShowMessageBox>,
    .SwitchToTextPost = PostMgrSwitchToTextPost,
    .SetCursor = PostMgrSetCursor,
    .GetCursor = PostMgrGetCursor,
    .InitProgressBar = InitPostProgressBar,
    .DrawProgressBar = DrawPostProgressBar,
    .GetPostStatus = PostMgrGetPostStatus,
    .ShowInfoBox = WithConsole<ShowTimedInfoBox>,
    .SetPostAttribute = PostMgrSetPostAttribute,
    .ShowMenu = WithConsole<PostMgrShowMenu>,
    .ShowMessageBoxEx = WithConsole<ShowMessageBoxEx>,
    .ShowProgressBox = WithConsole<ShowProgressBox>,
    .GetPostAttribute = PostMgrGetPostAttribute,
    .Reserved17 = WithConsole<PostMgrReserved17>,
};

}  // namespace foyer
