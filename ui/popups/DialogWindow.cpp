#include "ui/popups/DialogWindow.h"

#include <algorithm>

#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"

namespace foyer {
namespace {

constexpr Color BodyStart = 0x002267;
constexpr Color BodyEnd = 0x050622;
constexpr Color Accent = 0xF5F5F5;

constexpr Color TitleShadow = 0x646464;
constexpr Color TitleLight = 0xF5F5F5;
/// The title's layer is this much wider and taller than its text, for the shadow.
constexpr int TitleRoom = 3;

constexpr FramedPanel CloseFace = {
    .Flags = PanelFlags::DarkShading, .Mark = 0xD2D2D2, .Frame = 0xD2D2D2, .Shading = 0x646464, .Glow = 0xFFFFFF};
constexpr FramedPanel CloseFaceLit = {
    .Flags = PanelFlags::InnerGlow, .Mark = 0xFAFAFA, .Frame = 0xFAFAFA, .Shading = 0x646464, .Glow = 0xFFFFFF};

/// Where the layout has the window, on a screen that is smaller than the layout only as much as there is of it.
Rect LayoutArea() {
  const ScreenLayout& layout = ActiveLayout();
  const Rect area = Rect::At(layout.DialogPosition, layout.DialogSize);
  const Rect screen = gGraphicsScreen.Bounds();
  return screen.Empty() ? area : area.Intersect(screen);
}

/// In a window that the screen has narrowed, the button keeps its distance from the right edge.
Rect CloseButtonArea(int windowWidth) {
  const ScreenLayout& layout = ActiveLayout();
  const Rect area = layout.DialogCloseButton.Area;
  const int fromRight = layout.DialogSize.Width - area.X;
  return {std::min(area.X, windowWidth - fromRight), area.Y, area.Width, area.Height};
}

}  // namespace

UiDialogWindow::UiDialogWindow() {
  ++gUiOpenWindowCount;
  UiDialogWindow::SetPosition({});
  UiDialogWindow::SetDimensions({});
  SetColors(BodyStart, BodyEnd, Accent);
  titlePosition_ = ActiveLayout().DialogTitlePosition;
  titleFont_ = ActiveLayout().DialogTitleFont;
  window_.KeyTransparent = false;
  title_.KeyTransparent = false;
  closeButton_.SetCallback([this] { closeRequested_ = true; });
}

UiDialogWindow::~UiDialogWindow() {
  RemoveLayer(window_);
  RemoveLayer(title_);
  if (snapshot_) {
    AddOneShotLayer(std::move(snapshot_));
    UpdateScreen();
  }
  if (gUiOpenWindowCount > 0) --gUiOpenWindowCount;
}

void UiDialogWindow::SetPosition(Point /*position*/) { UiControl::SetPosition(LayoutArea().Origin()); }

void UiDialogWindow::SetDimensions(Extent /*size*/) { UiControl::SetDimensions(LayoutArea().Size()); }

void UiDialogWindow::SetTitle(String title) {
  titleText_ = std::move(title);
  titleValid_ = false;
}

void UiDialogWindow::SetColors(Color bodyStart, Color bodyEnd, Color accent) {
  bodyStart_ = bodyStart;
  bodyEnd_ = bodyEnd;
  accent_ = accent;
}

EFI_STATUS UiDialogWindow::Draw() {
  if (!gGraphicsScreen.IsRunning()) return EFI_NOT_READY;
  if (!std::exchange(drawn_, true)) snapshot_ = CreateSnapshotLayer(Bounds);
  if (window_.HasPixels()) {
    BringLayerToTop(window_);
  } else {
    TRY(PaintWindow());
  }
  // Without a title or a close button the window is still of use, so their failures are left out.
  if (Has(Style, DialogStyle::Title)) PaintTitle();
  if (!Has(Style, DialogStyle::CloseButton)) return EFI_SUCCESS;
  if (!closeButtonPainted_) closeButtonPainted_ = PaintCloseButton() == EFI_SUCCESS;
  if (closeButtonPainted_) closeButton_.Draw();
  return EFI_SUCCESS;
}

/// A window whose pixels could not be had is painted again by the next Draw.
EFI_STATUS UiDialogWindow::PaintWindow() {
  PixelBuffer window = TRY(ReadPixelRect(gGraphicsScreen.LastFlushed, Bounds));
  TRY(PaintBody(window));
  PaintEdges(window);
  window_.Position = Bounds.Origin();
  window_.SetPixels(std::move(window));
  BringLayerToTop(window_);
  return EFI_SUCCESS;
}

/// The body's colours go into the rows between the outer edge rows; the alpha bytes stay those of the screen.
EFI_STATUS UiDialogWindow::PaintBody(Canvas window) const {
  const ScreenLayout& layout = ActiveLayout();
  const int edge = layout.DialogTitleStripHeight / 2;
  const Extent size = {window.Width(), std::max(0, window.Height() - 2 * edge)};
  const Shape gradient = {.Style = ShapeStyle::HorizontalGradient | ShapeStyle::WholeArea,
                          .Fill = bodyStart_,
                          .SecondFill = bodyEnd_,
                          .GradientStart = layout.DialogShapeValues[0],
                          .GradientEnd = layout.DialogShapeValues[1]};
  const Result<PixelBuffer> body =
      Has(Style, DialogStyle::Gradient) ? DrawShapeOnCanvas(size, gradient) : AllocatePixelBuffer(size, bodyStart_);
  if (!body) return EFI_OUT_OF_RESOURCES;
  for (int y = 0; y < size.Height; ++y) {
    const std::span<const Pixel> from = body->View().Row(y);
    const std::span<Pixel> to = window.Row(y + edge);
    for (size_t x = 0; x < to.size() && x < from.size(); ++x) to[x] = Recolored(to[x], from[x]);
  }
  return EFI_SUCCESS;
}

/// Each edge row is blended by its colour's own alpha, the bottom ones in the opposite order.
void UiDialogWindow::PaintEdges(Canvas window) const {
  const ScreenLayout& layout = ActiveLayout();
  const std::span<const Pixel> colors = layout.DialogTitleStripColors;
  const int rows = std::clamp(layout.DialogTitleStripHeight, 0, static_cast<int>(colors.size()));
  const auto blendRow = [](std::span<Pixel> row, Pixel color) {
    for (Pixel& pixel : row) pixel = AlphaBlendPixel(color, pixel, AlphaOf(color));
  };
  for (int i = 0; i < rows; ++i) {
    blendRow(window.Row(i), colors[i]);
    blendRow(window.Row(window.Height() - rows + i), colors[rows - 1 - i]);
  }
}

/// The light text stands one pixel right of and below a grey copy, on what the window shows there.
EFI_STATUS UiDialogWindow::PaintTitle() {
  if (!std::exchange(titleValid_, true)) {
    RemoveLayer(title_);
    title_.SetPixels({});
  }
  if (title_.HasPixels()) {
    BringLayerToTop(title_);
    return EFI_SUCCESS;
  }
  if (titleText_.empty()) return EFI_SUCCESS;
  const TextBitmap shadow = TRY(RenderColoredText(titleText_, titleFont_, TransparentColorKey, TitleShadow));
  const TextBitmap light = TRY(RenderColoredText(titleText_, titleFont_, TransparentColorKey, TitleLight));
  const Extent size = {shadow.Width() + TitleRoom, shadow.Height() + TitleRoom};
  PixelBuffer pixels = TRY(ReadPixelRect(window_.View(), Rect::At(titlePosition_ - window_.Position, size)));
  BlendPixelRect(pixels, {}, shadow.Pixels);
  BlendPixelRect(pixels, {1, 1}, light.Pixels);
  title_.Position = titlePosition_;
  title_.SetPixels(std::move(pixels));
  BringLayerToTop(title_);
  return EFI_SUCCESS;
}

/// Both faces are panels over what the window shows under the button.
EFI_STATUS UiDialogWindow::PaintCloseButton() {
  const Rect area = CloseButtonArea(Bounds.Width);
  PixelBuffer normal = TRY(ReadPixelRect(window_.View(), area));
  PixelBuffer lit = TRY(PixelBuffer::Copy(normal));
  const int cut = ActiveLayout().DialogCloseButton.CornerCut;
  FramedPanel face = CloseFace;
  face.CornerCut = cut;
  DrawFramedPanel(normal, face);
  face = CloseFaceLit;
  face.CornerCut = cut;
  DrawFramedPanel(lit, face);
  closeButton_.SetFaces(std::move(normal), std::move(lit));
  closeButton_.SetPosition(Bounds.Origin() + area.Origin());
  return EFI_SUCCESS;
}

EFI_STATUS UiDialogWindow::HandleAction(ActionRecord& action) {
  if (!Has(Style, DialogStyle::CloseButton)) return EFI_UNSUPPORTED;
  closeRequested_ = false;
  const EFI_STATUS status = closeButton_.HandleAction(action);
  return status == EFI_SUCCESS && std::exchange(closeRequested_, false) ? EFI_ABORTED : status;
}

}  // namespace foyer
