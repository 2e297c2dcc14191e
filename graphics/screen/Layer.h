// Layers: rectangles of pixels that `UpdateScreen` lays over the screen, from the bottom of their list to its top.
#pragma once

#include "graphics/raster/Blit.h"

namespace foyer {

/// What becomes of a layer once it has been shown. Its pixels stay on the screen until something covers them.
enum class AfterFlush : uint8_t {
  /// It is laid down again by every update.
  Stay,
  /// It hides until its owner shows it again.
  Hide,
  /// It takes a copy of the screen as composed so far, and becomes an opaque layer that hides: showing it puts that
  /// back.
  SnapshotBelow,
};

/// A layer is a member of whatever draws it, and leaves the screen's list when it is destroyed. It is as large as its
/// pixels, and may reach past the edges of the screen.
class GraphicsLayer {
 public:
  constexpr GraphicsLayer() = default;
  constexpr explicit GraphicsLayer(AfterFlush afterFlush) : Afterwards(afterFlush) {}
  GraphicsLayer(const GraphicsLayer&) = delete;
  GraphicsLayer& operator=(const GraphicsLayer&) = delete;
  ~GraphicsLayer();

  Point Position;
  bool Visible = true;
  bool KeyTransparent = true;
  bool PerPixelAlpha = false;
  bool LayerAlphaOn = false;
  int LayerAlpha = 229;
  AfterFlush Afterwards = AfterFlush::Stay;

  /// Gives the layer new pixels of its own, in the key colour.
  [[nodiscard]] EFI_STATUS Allocate(Extent size);
  void SetPixels(PixelBuffer pixels);
  /// Shows pixels that belong to something else, which must keep them for as long as the layer is visible.
  void SharePixels(PixelView pixels);
  /// Shares a picture from the firmware volume, blended if it has alpha. One that cannot be loaded leaves no pixels.
  void ShowPicture(const EFI_GUID& file);

  /// The layer's own pixels, to paint on; empty while it shares others.
  Canvas Pixels() { return own_; }
  /// What the layer shows, its own or shared.
  PixelView View() const { return own_.Empty() ? shared_ : own_.View(); }
  bool HasPixels() const { return !View().Empty(); }
  int Width() const { return View().Width(); }
  int Height() const { return View().Height(); }
  Rect Bounds() const { return Rect::At(Position, View().Size()); }
  bool IsListed() const { return listed_; }

 private:
  friend class LayerList;

  PixelBuffer own_;
  PixelView shared_;
  GraphicsLayer* above_ = nullptr;
  GraphicsLayer* below_ = nullptr;
  bool listed_ = false;
  bool oneShot_ = false;
};

/// A layer in pool with pixels in the key colour, for one that cannot be a member: mostly a one-shot layer.
Result<Owned<GraphicsLayer>> CreateLayer(Rect area = {});

/// Puts the layer on top of the list, whether or not it was in it. Without a screen it stays out.
void AddLayer(GraphicsLayer& layer);
/// Does nothing to a layer that is not in the list.
void RemoveLayer(GraphicsLayer& layer);
/// Puts the layer on top and makes it visible.
void BringLayerToTop(GraphicsLayer& layer);

/// Hands a layer, if there is one, over to the screen, which shows it on top in the next update and then destroys it.
void AddOneShotLayer(Owned<GraphicsLayer> layer);
/// A one-shot layer of these pixels.
EFI_STATUS AddOneShotLayer(Point position, PixelBuffer pixels, Blending blending = {});
/// The same for pixels that belong to something else, which must keep them until the next update.
EFI_STATUS AddSharedOneShotLayer(Point position, PixelView pixels, Blending blending = {});

}  // namespace foyer
