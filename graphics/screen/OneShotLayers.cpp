#include "graphics/screen/OneShotLayers.h"

#include <algorithm>

#include "graphics/FvImage.h"
#include "graphics/raster/Primitives.h"
#include "graphics/screen/Screen.h"

namespace foyer {
namespace {

constexpr Blending Keyed = {.KeyTransparent = true};

}  // namespace

EFI_STATUS CreateShapeLayer(Rect area, const Shape& shape) {
  return AddOneShotLayer(area.Origin(), TRY(RenderShapeBitmap(area.Size(), shape)), Keyed);
}

EFI_STATUS CreateLineLayer(Point from, Point to, Color color) {
  const Point first = {std::min(from.X, to.X), std::min(from.Y, to.Y)};
  const Point last = {std::max(from.X, to.X), std::max(from.Y, to.Y)};
  PixelBuffer pixels = TRY(AllocatePixelBuffer({last.X - first.X + 1, last.Y - first.Y + 1}));
  DrawLine(pixels, from - first, to - first, color);
  return AddOneShotLayer(first, std::move(pixels), Keyed);
}

EFI_STATUS CreatePictureLayer(Point position, const EFI_GUID& file) {
  const FvImage picture = LoadFvImage(file);
  return AddSharedOneShotLayer(position, picture.Pixels, {.PerPixelAlpha = picture.HasAlpha, .KeyTransparent = true});
}

EFI_STATUS CreateFfsGuidImageLayer(Point position, std::u16string_view text) {
  constexpr std::u16string_view Prefix = u"FFSGUID:";
  if (!text.starts_with(Prefix)) return EFI_UNSUPPORTED;
  text.remove_prefix(Prefix.size());
  const Result<EFI_GUID> file = ParseGuidString(text);
  return file ? CreatePictureLayer(position, *file) : EFI_SUCCESS;
}

EFI_STATUS CreateSeparatorLayer(Rect row) {
  const auto& colors = ActiveLayout().SeparatorColors;
  PixelBuffer line = TRY(PixelBuffer::Uninitialized({row.Width, static_cast<int>(std::size(colors))}));
  for (int y = 0; y < line.Height(); ++y) ClearCanvas(line.View().Region({0, y, row.Width, 1}), colors[y]);
  const Point position = row.Centered(line.Size());
  return AddOneShotLayer(position, std::move(line), {.PerPixelAlpha = true});
}

EFI_STATUS CreateMarkerIconLayer(Point position, int rowHeight) {
  const EFI_GUID& icon = ActiveLayout().MarkerIcon;
  return CreatePictureLayer(position + Point{0, (rowHeight - LoadFvImage(icon).Height()) / 2}, icon);
}

Owned<GraphicsLayer> CreateSnapshotLayer(Rect area) {
  Result<Owned<GraphicsLayer>> layer = CreateLayer(Rect::At(area.Origin(), {}));
  Result<PixelBuffer> pixels = ReadPixelRect(gGraphicsScreen.LastFlushed, area);
  if (!layer || !pixels) return nullptr;
  (*layer)->KeyTransparent = false;
  (*layer)->SetPixels(std::move(*pixels));
  return std::move(*layer);
}

}  // namespace foyer
