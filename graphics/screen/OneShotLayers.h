// Small things that are put on the screen through a layer which the next update shows and destroys.
#pragma once

#include <string_view>

#include "graphics/raster/Shapes.h"
#include "graphics/screen/Layer.h"

namespace foyer {

/// A shape as `RenderShapeBitmap` paints it.
EFI_STATUS CreateShapeLayer(Rect area, const Shape& shape);
EFI_STATUS CreateLineLayer(Point from, Point to, Color color);
/// A picture from the firmware volume, blended if it has alpha. One that cannot be loaded shows nothing.
EFI_STATUS CreatePictureLayer(Point position, const EFI_GUID& file);
/// The picture that a text of "FFSGUID:" and a GUID names; EFI_UNSUPPORTED for any other text.
EFI_STATUS CreateFfsGuidImageLayer(Point position, std::u16string_view text);
/// A separator line, centred vertically in `row`.
EFI_STATUS CreateSeparatorLayer(Rect row);
/// The marker icon, centred vertically in a row that starts at `position`.
EFI_STATUS CreateMarkerIconLayer(Point position, int rowHeight);

/// An opaque layer of what the screen shows in `area`, or null. It is not in the list: its owner restores the area by
/// handing it to `AddOneShotLayer`.
Owned<GraphicsLayer> CreateSnapshotLayer(Rect area);

}  // namespace foyer
