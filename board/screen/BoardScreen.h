// The frame of the board's full-page screens: the loop that runs one, and the choice of its layout by screen mode.
#pragma once

#include "graphics/screen/Screen.h"
#include "ui/ModalLoop.h"

namespace foyer {

/// A screen that shows live values is drawn again about once a second, even when it took no action.
enum class BoardScreenRedraw : bool { OnAction, EverySecond };

/// Runs `screen` over the setup page, whose clock goes on, until its HandleAction answers EFI_ABORTED or `finished`
/// holds. The screen is drawn at the start and after every action that it took with EFI_SUCCESS.
EFI_STATUS RunBoardScreen(UiObject& screen, BoardScreenRedraw redraw, FunctionRef<bool()> finished);
EFI_STATUS RunBoardScreen(UiObject& screen, BoardScreenRedraw redraw = BoardScreenRedraw::OnAction);

/// Whether the screen runs in one of the 1920-wide modes, 1920x1080 or 1920x1200. Every board screen has one layout
/// for those and one for 1024x768, which also serves any other mode.
inline bool IsWideBoardScreen() {
  return gGraphicsScreen.Width == 1920 && (gGraphicsScreen.Height == 1080 || gGraphicsScreen.Height == 1200);
}

/// The layout record for the screen's mode.
template <class Layout>
const Layout& ChooseBoardLayout(const Layout& layout1024, const Layout& layout1920) {
  return IsWideBoardScreen() ? layout1920 : layout1024;
}

}  // namespace foyer
