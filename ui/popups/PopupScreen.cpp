#include "ui/popups/PopupScreen.h"

#include "core/Mouse.h"
#include "core/lib/Scope.h"
#include "core/post/Display.h"
#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "ui/GraphicsSession.h"

namespace foyer {
namespace {

constinit size_t gHolders = 0;
constinit bool gStartedForPopups = false;

/// What lies outside the display is black.
Result<PixelBuffer> ReadDisplay(Rect area) {
  PixelBuffer pixels = TRY(AllocatePixelBuffer(area.Size(), Colors::Black));
  const Rect inside = area.Intersect(Rect::At({}, CurrentResolution()));
  const Vector<Pixel> read = TRY(ReadScreenArea(inside));
  ComposeLayer(pixels, inside.Origin() - area.Origin(), {read.data(), inside.Size(), inside.Width}, {});
  return pixels;
}

EFI_STATUS TakeDisplayAsBackground() {
  PixelBuffer shown = TRY(ReadDisplay(gGraphicsScreen.Bounds()));
  WritePixelRect(gGraphicsScreen.LastFlushed, {}, shown);
  gGraphicsScreen.Background.SetPixels(std::move(shown));
  return EFI_SUCCESS;
}

EFI_STATUS StartOverDisplay() {
  LocateGraphicsOutput();
  Finally undo(StopGraphicsScreen);
  TRY(InitGraphicsScreen(gGraphicsOutput));
  TRY(LoadFontPack());
  TRY(CreateBackgroundLayers());
  TRY(TakeDisplayAsBackground());
  undo.Dismiss();
  MouseInit();
  MouseRestore(&gGraphicsScreen.Pointer);
  return EFI_SUCCESS;
}

}  // namespace

Result<PixelBuffer> ReadShownPixels(Rect area) {
  if (gGraphicsScreen.IsRunning()) return ReadPixelRect(gGraphicsScreen.LastFlushed, area);
  return ReadDisplay(area);
}

PopupScreen::PopupScreen() {
  ++gHolders;
  if (gGraphicsScreen.IsRunning()) return;
  status_ = StartOverDisplay();
  gStartedForPopups = Succeeded(status_);
}

PopupScreen::~PopupScreen() {
  if (--gHolders != 0 || !std::exchange(gStartedForPopups, false)) return;
  MouseStop();
  StopGraphicsScreen();
}

}  // namespace foyer
