// Pictures drawn straight onto the graphics output at power-on, before there is a compositor.
#pragma once

#include "core/post/Display.h"
#include "platform/protocols/PostManager.h"

namespace foyer {

struct ImagePlacement {
  ImageAlignment Alignment = ImageAlignment::LeftTop;
  INTN X = 0;
  INTN Y = 0;
};

/// Whether a picture that is larger than the screen may bring a larger mode.
enum class ModeChange : bool { Forbidden, Allowed };

/// Decodes a picture, draws it and answers its size. An animation keeps a copy of the data, and runs until it is
/// stopped.
Result<Extent> DrawImage(ByteSpan image, ImagePlacement placement, ModeChange modeChange);

/// Sends as much of the pixels as lies on the screen.
void BltImageAligned(std::span<const uint32_t> pixels, Extent size, ImagePlacement placement);

/// Returns to the mode in which a picture was last drawn, if something has changed it since.
void RestoreImageGraphicsMode();

/// Ends all animations and clears the screen.
void StopImageAnimations();
/// The same, but a screen without animations is left alone.
void StopRunningAnimations();

/// What has been drawn since tracking was started.
struct DrawnArea {
  Rect Bounds;
  bool Animated = false;
};

void StartTrackingDrawnArea();
const DrawnArea& TrackedDrawnArea();

}  // namespace foyer
