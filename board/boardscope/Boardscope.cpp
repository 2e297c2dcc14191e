#include "board/boardscope/Boardscope.h"

#include "board/boardscope/BoardscopePage.h"
#include "board/screen/BoardScreen.h"
#include "core/lib/Services.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "platform/protocols/Boardscope.h"

namespace foyer {
namespace {

constexpr BoardscopeLayout SmallLayout = {.Picture = {125, 80},
                                          .PictureSize = {774, 607},
                                          .Info = {25, 514},
                                          .InfoStep = 25,
                                          .InfoLineSize = 193,
                                          .WindowMargin = {10, 10},
                                          .TextSize = {16, 16}};
constexpr BoardscopeLayout WideLayout = {.Picture = {656, 236},
                                         .PictureSize = {774, 607},
                                         .Info = {25, 510},
                                         .InfoStep = 32,
                                         .InfoLineSize = 193,
                                         .WindowMargin = {20, 20},
                                         .TextSize = {20, 20}};

constexpr uint8_t InfoAttribute = 0xFF;

/// What one run of the screen or of the text pass works with.
struct BoardscopeState {
  /// The screen's layout once it has run; until then the small one, which the text pass also uses.
  const BoardscopeLayout* Layout = &SmallLayout;
  bool TextPass = false;
  String Text;
  /// Of the running screen.
  const BoardscopePage* Page = nullptr;
};
constinit BoardscopeState gBoardscope;

constexpr BoardscopeProtocol Protocol = {ShowBoardscope, GetBoardscopeConfigurationText};

void AppendToText(std::u16string_view line) {
  // A line that does not fit is lost, and the text keeps what it had.
  auto longer = VFormat(u"%s%s\n", {PrintArgument(gBoardscope.Text.View()), PrintArgument(line)});
  if (longer) gBoardscope.Text = std::move(*longer);
}

}  // namespace

const BoardscopeLayout& ActiveBoardscopeLayout() { return *gBoardscope.Layout; }

bool InBoardscopeTextPass() { return gBoardscope.TextPass; }

void OutputItemInfoLines(const BoardscopeInfoLines& lines) {
  if (gBoardscope.TextPass) {
    for (const String& line : lines) {
      if (!line.IsNull()) AppendToText(line);
    }
    return;
  }
  if (gBoardscope.Page == nullptr) return;
  const BoardscopeLayout& layout = ActiveBoardscopeLayout();
  const Rect picture = gBoardscope.Page->PictureArea();
  for (size_t n = 0; n < lines.size(); ++n) {
    if (lines[n].IsNull()) continue;
    const Point at = {picture.X + layout.Info.X, picture.Y + layout.Info.Y + static_cast<int>(n) * layout.InfoStep};
    DrawTextWithAttribute(at, lines[n], layout.TextSize, InfoAttribute);
  }
}

EFI_STATUS InstallBoardscopeProtocol() {
  if (LocateProtocol<BoardscopeProtocol>() != nullptr) return EFI_SUCCESS;
  return InstallProtocol(Protocol).Status();
}

EFI_STATUS ShowBoardscope() {
  gBoardscope.Layout = &ChooseBoardLayout(SmallLayout, WideLayout);
  Owned<BoardscopePage> page = TRY(Make<BoardscopePage>());
  gBoardscope.Page = page.Get();
  // A page that could not make all of its items still shows those it has.
  page->Initialize();
  const EFI_STATUS status = RunBoardScreen(*page, BoardScreenRedraw::EverySecond);
  page = nullptr;
  gBoardscope.Page = nullptr;
  UpdateScreen();
  return status;
}

CHAR16* GetBoardscopeConfigurationText(CHAR16** text) {
  gBoardscope.Text = String::Copy(u"System Configuration:\n").ValueOr();
  gBoardscope.TextPass = true;
  if (auto page = Make<BoardscopePage>()) {
    // An item that could not be made is left out; the others still tell what they found.
    (*page)->Initialize();
    for (const Owned<BoardscopeItem>& item : (*page)->Items()) {
      item->PollCountdown = 1;
      ActionRecord tick = {.Kind = UiActionKind::Timer, .Ticks = 1};
      item->HandleAction(tick);
      item->SetHot(true);
      item->Draw();
      item->SetHot(false);
    }
  }
  gBoardscope.TextPass = false;
  CHAR16* made = gBoardscope.Text.Release();
  gBoardscope.Text = String();
  if (text != nullptr) *text = made;
  return made;
}

}  // namespace foyer
