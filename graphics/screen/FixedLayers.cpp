#include "graphics/screen/FixedLayers.h"

#include "assets/Pictures.h"
#include "core/lib/HiiString.h"
#include "graphics/FvImage.h"
#include "graphics/raster/Effects.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

struct FixedLayers {
  GraphicsLayer Backdrop{AfterFlush::Hide};
  GraphicsLayer FrameBackground{AfterFlush::SnapshotBelow};
  GraphicsLayer BottomImage{AfterFlush::Hide};
  GraphicsLayer HelpPanelSnapshot{AfterFlush::SnapshotBelow};
  GraphicsLayer HelpPanel{AfterFlush::Hide};
  GraphicsLayer QrCode{AfterFlush::Hide};
  GraphicsLayer QrLabel{AfterFlush::Hide};
};

constinit FixedLayers gFixed;

/// Each keeps the place in the list that it got first, under everything that has been drawn since.
void ShowInPlace(GraphicsLayer& layer) {
  if (!layer.IsListed()) AddLayer(layer);
  layer.Visible = true;
}

/// The first update copies what lies under `area`; each later showing puts that back.
EFI_STATUS ShowSnapshot(GraphicsLayer& layer, Rect area) {
  if (!layer.IsListed()) {
    layer.Position = area.Origin();
    TRY(layer.Allocate(area.Size()));
  }
  ShowInPlace(layer);
  return EFI_SUCCESS;
}

// The footer sits on the bottom of the layout's screen, not of the background picture, which may be taller than the
// screen and than the layout.
void CreateBottomImageLayer() {
  const FvImage picture = LoadFvImage(ActiveLayout().BottomImage);
  gFixed.BottomImage.Position = {0, ActiveLayout().Screen.Height - picture.Height()};
  gFixed.BottomImage.SharePixels(picture.Pixels);
  ShowInPlace(gFixed.BottomImage);
}

EFI_STATUS DrawHelpPanelTitle() {
  return CreateStringLayer(ActiveLayout().HelpTitleRect, HiiGetString(Str::Description), {BodyFont()});
}

EFI_STATUS DrawQrCodePanel() {
  gFixed.QrCode.Position = ActiveLayout().QrImagePos;
  gFixed.QrCode.KeyTransparent = false;
  gFixed.QrCode.ShowPicture(Picture::QrCode);
  ShowInPlace(gFixed.QrCode);

  // The label is rendered every time, since the language can change.
  const Rect box = ActiveLayout().QrTextRect;
  const TextStyle style = {BodyFont(), TextLayoutFlags::Left | TextLayoutFlags::Top | TextLayoutFlags::Wrap};
  gFixed.QrLabel.Position = box.Origin();
  gFixed.QrLabel.PerPixelAlpha = true;
  gFixed.QrLabel.SetPixels(TRY(RenderTextBitmap(box.Size(), HiiGetString(Str::QrCodeLabel), style)));
  ShowInPlace(gFixed.QrLabel);
  return EFI_SUCCESS;
}

/// Wipes the help panel's texts from the backdrop and draws them over it, so that the blur leaves them sharp.
void LiftHelpTexts(Canvas backdrop, FunctionRef<void()> drawHelpText) {
  const GraphicsLayer& panel = gFixed.HelpPanel;
  if (gFixed.HelpPanelSnapshot.Afterwards != AfterFlush::SnapshotBelow) {
    WritePixelRect(backdrop, panel.Position, gFixed.HelpPanelSnapshot.View());
  }
  ComposeLayer(backdrop, panel.Position, panel.View(), {.PerPixelAlpha = panel.PerPixelAlpha});
  DrawQrCodePanel();
  drawHelpText();
  DrawHelpPanelTitle();
}

EFI_STATUS ShowBlurredScreen(FunctionRef<void()> drawHelpText) {
  GraphicsLayer& backdrop = gFixed.Backdrop;
  if (!backdrop.HasPixels()) backdrop.SetPixels(TRY(PixelBuffer::Uninitialized(gGraphicsScreen.Size())));
  ReadPixelRect(backdrop.Pixels(), gGraphicsScreen.LastFlushed, {});
  if (gFixed.HelpPanel.IsListed()) LiftHelpTexts(backdrop.Pixels(), drawHelpText);
  // Without memory for the blur, the backdrop stays sharp.
  BoxBlur(backdrop.Pixels(), BlurKernel::Box5x5);
  backdrop.Visible = true;
  UpdateScreen();
  return EFI_SUCCESS;
}

EFI_STATUS FillBackground(GraphicsLayer& background) {
  const FvImage picture = LoadFvImage(ActiveLayout().BackgroundImage);
  // The compositor cuts a larger picture at the screen's edge.
  if (picture.Width() >= gGraphicsScreen.Width && picture.Height() >= gGraphicsScreen.Height) {
    background.SharePixels(picture.Pixels);
  } else {
    background.SetPixels(TRY(AllocatePixelBuffer(gGraphicsScreen.Size(), Colors::Black)));
    WritePixelRect(background.Pixels(), {}, picture.Pixels);
  }
  // So that a popup which opens before the first update finds something under it.
  ComposeLayer(gGraphicsScreen.LastFlushed, {}, background.View(), {});
  return EFI_SUCCESS;
}

}  // namespace

constinit unsigned gUiOpenWindowCount = 0;

EFI_STATUS CreateBackgroundLayers() {
  const DrawingGuard guard;
  GraphicsLayer& background = gGraphicsScreen.Background;
  if (!background.IsListed()) {
    TRY(FillBackground(background));
    background.KeyTransparent = gFixed.Backdrop.KeyTransparent = false;
    gFixed.Backdrop.Visible = false;
    AddLayer(background);
    AddLayer(gFixed.Backdrop);
  }
  background.Visible = true;
  return EFI_SUCCESS;
}

EFI_STATUS CreateFrameBackgroundLayer(Rect frame) {
  const DrawingGuard guard;
  TRY(ShowSnapshot(gFixed.FrameBackground, frame));
  CreateBottomImageLayer();
  return EFI_SUCCESS;
}

EFI_STATUS CreateHelpPanelLayers() {
  const DrawingGuard guard;
  gFixed.HelpPanel.Position = ActiveLayout().HelpPanelPos;
  gFixed.HelpPanel.ShowPicture(ActiveLayout().HelpPanelImage);
  TRY(ShowSnapshot(gFixed.HelpPanelSnapshot, gFixed.HelpPanel.Bounds()));
  ShowInPlace(gFixed.HelpPanel);
  TRY(DrawHelpPanelTitle());
  return DrawQrCodePanel();
}

Owned<GraphicsLayer> ShowModalBackdrop(FunctionRef<void()> drawHelpText) {
  const DrawingGuard guard;
  if (gUiOpenWindowCount++ != 0) return nullptr;
  Owned<GraphicsLayer> snapshot = CreateSnapshotLayer(gGraphicsScreen.Bounds());
  // A blur that could not be undone is worse than none.
  if (snapshot) ShowBlurredScreen(drawHelpText);
  return snapshot;
}

void FreeFixedLayers() {
  const DrawingGuard guard;
  gFixed.~FixedLayers();
  new (&gFixed) FixedLayers();
}

}  // namespace foyer
