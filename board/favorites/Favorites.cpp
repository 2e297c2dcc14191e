#include "board/favorites/Favorites.h"

#include <algorithm>

#include "browser/forms/Question.h"
#include "core/lib/Event.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "graphics/Layout.h"
#include "graphics/screen/Screen.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/SetupFavoriteList.h"
#include "strings/Tokens.h"
#include "ui/application/Application.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Tooltip.h"

namespace foyer {
namespace {

constexpr CHAR16 FavoriteVariableName[] = u"SetupFavorite";
constexpr Color PageText = 0xC8C8C8;
constexpr Color PageTextLit = 0xF0F0F0;

/// The published list, and one mark for each flag index in it. Marks live until reset; only a save stores them.
constinit std::span<const SetupFavoritePair> gFavoritePairs;
constinit Buffer gFavoriteFlags;
constinit Event gFavoriteListArrival;
/// The page that the page button goes back to; 0 until one has been left for the favourites.
constinit size_t gFavoritePreviousPage = 0;

/// The first pair, in list order, that names the prompt or the title.
const SetupFavoritePair* FindPair(EFI_STRING_ID prompt, EFI_STRING_ID title) {
  const auto found = std::ranges::find_if(gFavoritePairs, [&](const SetupFavoritePair& pair) {
    return pair.Token != 0 && (pair.Token == prompt || pair.Token == title);
  });
  if (found == gFavoritePairs.end() || found->FlagIndex >= gFavoriteFlags.size()) return nullptr;
  return &*found;
}

const SetupFavoritePair* FindPair(const ControlRecord& control) {
  if (control.Opcode == nullptr) return nullptr;
  return FindPair(GetQuestionPrompt(control.Opcode), GetFormTitle(control.Opcode));
}

/// The mark of the item that the keyboard is on, if it can have one.
uint8_t* CurrentItemFlag() {
  UiPage* page = CurrentUiPage();
  if (page == nullptr || gUiHeaderFocus != HeaderFocus::MainFrame) return nullptr;
  const UiControl* control = page->MainFrame().FocusedControl();
  const SetupFavoritePair* pair = control != nullptr ? FindPair(control->Record) : nullptr;
  return pair != nullptr ? &gFavoriteFlags[pair->FlagIndex] : nullptr;
}

void LoadOnArrival(EFI_EVENT /*event*/, void* /*context*/) { LoadSetupFavorites(); }

/// The two buttons at the right of the header, for as long as the graphical screen runs.
class FavoriteButtons {
 public:
  FavoriteButtons() {
    const auto& layout = ActiveLayout().FavoriteButtons;
    mark_.SetPosition(layout.Position);
    mark_.SetCallback([] { ToggleFavoriteItem(); });
    page_.SetFaces(layout.PageImages);
    page_.SetFont(layout.Font);
    page_.SetPosition({layout.Position.X + Marked(false).Bounds.Width, layout.Position.Y});
    page_.SetCallback([] { ToggleMyFavoriteView(); });
  }

  EFI_STATUS Draw() {
    const uint8_t* flag = CurrentItemFlag();
    if (flag != nullptr) TRY(Marked(*flag != 0).Draw());

    const bool onFavorites = gUiApplication->PageIndex == FavoritePageIndex;
    page_.SetFlags(ButtonFlags::Pressed, onFavorites);
    page_.SetTextColors(onFavorites ? PageTextLit : PageText, PageTextLit);
    TRY(page_.SetText(HiiGetString(Str::MyFavorite)));
    return page_.Draw();
  }

  EFI_STATUS HandleMouse(ActionRecord& action) {
    if (CurrentItemFlag() != nullptr && mark_.HandleAction(action) == EFI_SUCCESS) return EFI_SUCCESS;
    return page_.HandleAction(action);
  }

  Rect Area() const {
    const Rect mark = mark_.Bounds;
    return {mark.X, mark.Y, page_.Bounds.Right() - mark.X, std::max(mark.Height, page_.Bounds.Height)};
  }

 private:
  UiButton& Marked(bool marked) {
    mark_.SetFaces(std::span(&ActiveLayout().FavoriteButtons.MarkImages[marked ? 1 : 0], 1));
    return mark_;
  }

  UiButton mark_;
  UiButton page_;
};

constinit Owned<FavoriteButtons> gFavoriteButtons;

}  // namespace

EFI_STATUS SetupFavoriteInitHook() {
  if (LocateProtocol<SetupFavoriteListProtocol>() != nullptr) {
    LoadSetupFavorites();
    return EFI_SUCCESS;
  }
  gFavoriteListArrival = TRY(RegisterProtocolNotifyCallback(SetupFavoriteListProtocol::Guid, LoadOnArrival, nullptr));
  return EFI_SUCCESS;
}

void LoadSetupFavorites() {
  const auto* list = LocateProtocol<SetupFavoriteListProtocol>();
  if (list == nullptr || list->Pairs == nullptr || list->PairCount > SIZE_MAX / sizeof(SetupFavoritePair)) return;
  const std::span pairs(list->Pairs, static_cast<size_t>(list->PairCount));
  uint16_t largest = 0;
  for (const SetupFavoritePair& pair : pairs) largest = std::max(largest, pair.FlagIndex);

  // A list published again may be longer than the last.
  auto flags = Buffer::WithSize(size_t{largest} + 1);
  if (!flags) return;
  gFavoritePairs = pairs;
  gFavoriteFlags = std::move(*flags);
  const Buffer stored = GetVariableAlloc(FavoriteVariableName, BoardVariableGuid).ValueOr();
  for (size_t at = 0; at + sizeof(uint16_t) <= stored.size(); at += sizeof(uint16_t)) {
    const size_t index = stored[at] | stored[at + 1] << 8;
    if (index < gFavoriteFlags.size()) gFavoriteFlags[index] = 1;
  }
}

EFI_STATUS SaveSetupFavorites() {
  // Without a list nothing is known about the marks, so the stored ones stay.
  if (gFavoriteFlags.empty()) return EFI_SUCCESS;
  Buffer marked;
  for (size_t index = 0; index < gFavoriteFlags.size(); ++index) {
    if (gFavoriteFlags[index] == 0) continue;
    TRY(marked.AppendAll(BytesOf(static_cast<uint16_t>(index))));
  }
  if (marked.empty()) {
    const EFI_STATUS status = DeleteVariable(FavoriteVariableName, BoardVariableGuid);
    return status == EFI_NOT_FOUND ? EFI_SUCCESS : status;
  }
  return WriteVariable(FavoriteVariableName, BoardVariableGuid, PersistentRuntime, marked);
}

ConditionResult FavoritePageCondition(ConditionResult result, const ControlRecord& control) {
  if (gUiApplication == nullptr || gUiApplication->PageIndex != FavoritePageIndex || gFavoriteFlags.empty()) {
    return result;
  }
  if (control.HiiHandle == gHiiHandle || control.HiiHandle == OwnStringsHandle()) return result;
  const SetupFavoritePair* pair = FindPair(control);
  if (pair == nullptr || gFavoriteFlags[pair->FlagIndex] != 0) return result;
  return ConditionResult::Suppressed;
}

void ToggleFavoriteItem() {
  uint8_t* flag = CurrentItemFlag();
  if (flag == nullptr) return;
  *flag = *flag == 0 ? 1 : 0;
  ShowTooltip(HiiGetString(*flag != 0 ? Str::AddToFavorite : Str::RemoveFromFavorite));
  gUiApplication->Redraw = true;
}

void ToggleMyFavoriteView() {
  if (gUiApplication == nullptr) return;
  size_t next = FavoritePageIndex;
  if (gUiApplication->PageIndex != FavoritePageIndex) {
    gFavoritePreviousPage = gUiApplication->PageIndex;
  } else {
    next = gFavoritePreviousPage != 0 ? gFavoritePreviousPage : 3;
    gFavoritePreviousPage = next;
  }
  gUiApplication->ShowPage(next);
}

EFI_STATUS DrawFavoriteButtons(const UiFrame& frame) {
  if (frame.Kind() != FrameKind::Items || gUiApplication == nullptr) return EFI_SUCCESS;
  if (!gFavoriteButtons) gFavoriteButtons = TRY(Make<FavoriteButtons>());
  const Rect area = gFavoriteButtons->Area();
  TRY(AddSharedOneShotLayer(area.Origin(), gGraphicsScreen.Background.View().Region(area)));
  return gFavoriteButtons->Draw();
}

EFI_STATUS FavoriteButtonMouseAction(const UiFrame& frame, ActionRecord& action) {
  if (frame.Kind() != FrameKind::Items || !gFavoriteButtons) return EFI_UNSUPPORTED;
  return gFavoriteButtons->HandleMouse(action);
}

void DestroyFavoriteButtons() { gFavoriteButtons.Reset(); }

}  // namespace foyer
