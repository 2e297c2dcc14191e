#include "ui/popups/PopupScreen.h"

#include "core/Mouse.h"
#include "core/lib/Scope.h"
#include "core/post/Display.h"
#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "platform/uefi/GraphicsOutput.h"
#include "ui/GraphicsSession.h"

namespace foyer {
namespace {

constinit size_t gHolders = 0;
constinit bool gStartedForPopups = false;

EFI_STATUS Transfer(EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation, const PixelBuffer& pixels, Point position) {
  if (gGraphicsOutput == nullptr) return EFI_NOT_READY;
  const Rect area = Rect::At(position, pixels.Size()).Intersect(Rect::At({}, CurrentResolution()));
  if (area.Empty()) return EFI_SUCCESS;

  const Point inPixels = area.Origin() - position;
  const Point from = operation == EfiBltBufferToVideo ? inPixels : area.Origin();
  const Point to = operation == EfiBltBufferToVideo ? area.Origin() : inPixels;
  auto* buffer = reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(const_cast<Pixel*>(pixels.View().Row(0).data()));
  return gGraphicsOutput->Blt(gGraphicsOutput, buffer, operation, from.X, from.Y, to.X, to.Y, area.Width, area.Height,
                              pixels.Width() * sizeof(Pixel));
}

EFI_STATUS TakeDisplayAsBackground() {
  PixelBuffer shown = TRY(AllocatePixelBuffer(gGraphicsScreen.Size(), Colors::Black));
  TRY(ReadDisplay(shown, {}));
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

EFI_STATUS ReadDisplay(PixelBuffer& pixels, Point position) {
  return Transfer(EfiBltVideoToBltBuffer, pixels, position);
}

void WriteDisplay(Point position, const PixelBuffer& pixels) { Transfer(EfiBltBufferToVideo, pixels, position); }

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
