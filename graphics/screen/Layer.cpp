#include "graphics/FvImage.h"
#include "graphics/screen/LayerList.h"
#include "graphics/screen/Screen.h"

namespace foyer {
namespace {

Result<Owned<GraphicsLayer>> CreateBlendedLayer(Point position, Blending blending) {
  Owned<GraphicsLayer> layer = TRY(CreateLayer(Rect::At(position, {})));
  layer->PerPixelAlpha = blending.PerPixelAlpha;
  layer->KeyTransparent = blending.KeyTransparent;
  layer->LayerAlphaOn = true;
  layer->LayerAlpha = blending.Alpha;
  return layer;
}

}  // namespace

constinit LayerList gLayers;

void LayerList::PutOnTop(GraphicsLayer& layer) {
  const DrawingGuard guard;
  Remove(layer);
  layer.below_ = top_;
  layer.above_ = nullptr;
  layer.listed_ = true;
  (top_ != nullptr ? top_->above_ : bottom_) = &layer;
  top_ = &layer;
  ++count_;
}

void LayerList::Adopt(Owned<GraphicsLayer> oneShot) {
  oneShot->oneShot_ = true;
  PutOnTop(*oneShot.Release());
}

void LayerList::Remove(GraphicsLayer& layer) {
  const DrawingGuard guard;
  if (!std::exchange(layer.listed_, false)) return;
  (layer.below_ != nullptr ? layer.below_->above_ : bottom_) = layer.above_;
  (layer.above_ != nullptr ? layer.above_->below_ : top_) = layer.below_;
  --count_;
}

void LayerList::Retire(GraphicsLayer& layer) {
  if (layer.oneShot_) return Owned<GraphicsLayer>(&layer).Reset();
  if (layer.Afterwards == AfterFlush::SnapshotBelow) {
    layer.KeyTransparent = layer.LayerAlphaOn = false;
    layer.Afterwards = AfterFlush::Hide;
  }
  if (layer.Afterwards == AfterFlush::Hide) layer.Visible = false;
}

void LayerList::Clear() {
  while (GraphicsLayer* layer = top_) {
    Remove(*layer);
    if (layer->oneShot_) Retire(*layer);
  }
}

GraphicsLayer::~GraphicsLayer() { RemoveLayer(*this); }

EFI_STATUS GraphicsLayer::Allocate(Extent size) {
  SetPixels(TRY(AllocatePixelBuffer(size)));
  return EFI_SUCCESS;
}

void GraphicsLayer::SetPixels(PixelBuffer pixels) {
  const DrawingGuard guard;
  own_ = std::move(pixels);
  shared_ = {};
}

void GraphicsLayer::SharePixels(PixelView pixels) {
  const DrawingGuard guard;
  own_ = {};
  shared_ = pixels;
}

void GraphicsLayer::ShowPicture(const EFI_GUID& file) {
  const FvImage picture = LoadFvImage(file);
  PerPixelAlpha = picture.HasAlpha;
  SharePixels(picture.Pixels);
}

Result<Owned<GraphicsLayer>> CreateLayer(Rect area) {
  Owned<GraphicsLayer> layer = TRY(Make<GraphicsLayer>());
  layer->Position = area.Origin();
  TRY(layer->Allocate(area.Size()));
  return layer;
}

void AddLayer(GraphicsLayer& layer) {
  if (gGraphicsScreen.IsRunning()) gLayers.PutOnTop(layer);
}

void RemoveLayer(GraphicsLayer& layer) { gLayers.Remove(layer); }

void BringLayerToTop(GraphicsLayer& layer) {
  AddLayer(layer);
  layer.Visible = true;
}

void AddOneShotLayer(Owned<GraphicsLayer> layer) {
  if (layer && gGraphicsScreen.IsRunning()) gLayers.Adopt(std::move(layer));
}

EFI_STATUS AddOneShotLayer(Point position, PixelBuffer pixels, Blending blending) {
  Owned<GraphicsLayer> layer = TRY(CreateBlendedLayer(position, blending));
  layer->SetPixels(std::move(pixels));
  AddOneShotLayer(std::move(layer));
  return EFI_SUCCESS;
}

EFI_STATUS AddSharedOneShotLayer(Point position, PixelView pixels, Blending blending) {
  Owned<GraphicsLayer> layer = TRY(CreateBlendedLayer(position, blending));
  layer->SharePixels(pixels);
  AddOneShotLayer(std::move(layer));
  return EFI_SUCCESS;
}

}  // namespace foyer
