#include "ui/GraphicsSession.h"

#include "board/favorites/Favorites.h"
#include "core/lib/Services.h"
#include "core/post/Display.h"
#include "core/post/TextScreen.h"
#include "graphics/FvImage.h"
#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "ui/application/Application.h"
#include "ui/widgets/Tooltip.h"

namespace foyer {
namespace {

constexpr EFI_GUID GraphicsStartNotifyProtocol = "F504F8FE-7527-4B85-AE0B-EBBFB5BF0716"_guid;

EFI_STATUS BuildScreen() {
  // Every screen starts with the keyboard on the page, whatever a screen before it left.
  gUiHeaderFocus = HeaderFocus::MainFrame;
  SetConsoleTextMode();
  ClearPostScreen(NormalText);
  TRY(InitGraphicsScreen(gGraphicsOutput));
  SignalProtocolEvent(GraphicsStartNotifyProtocol);
  TRY(CreateBackgroundLayers());
  return LoadFontPack();
}

}  // namespace

EFI_STATUS StartGraphicsScreen() {
  StopGraphicsScreen();
  const EFI_STATUS status = BuildScreen();
  if (Failed(status)) StopGraphicsScreen();
  return status;
}

void StopGraphicsScreen() {
  if (!gGraphicsScreen.IsRunning()) return;
  const DrawingGuard guard;
  DestroyTooltip();
  DestroyFavoriteButtons();
  FreeFixedLayers();
  FreeGraphicsScreen();
  FreeFvImages();
  FreeFontPack();
}

}  // namespace foyer
