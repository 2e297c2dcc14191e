// Pictures drawn straight onto the graphics output at power-on, before there is a compositor.
#pragma once

#include <optional>

#include "core/lib/Memory.h"
#include "core/post/Display.h"
#include "platform/protocols/PostManager.h"

namespace foyer {

struct ImagePlacement {
  ImageAlignment Alignment = ImageAlignment::LeftTop;
  INTN X = 0;
  INTN Y = 0;
};

/// A rectangle of pixels, on the screen or inside a picture.
struct ImageArea {
  size_t X = 0;
  size_t Y = 0;
  size_t Width = 0;
  size_t Height = 0;
};

/// Whether a picture that is larger than the screen may bring a larger mode.
enum class ModeChange : bool { Forbidden, Allowed };

/// Decodes a picture, draws it and answers its size. An animation keeps a copy of the data, and runs until
/// `StopImageAnimations`.
Result<Resolution> DrawImage(ByteSpan image, ImagePlacement placement, ModeChange modeChange);

/// Sends what lies on the screen of `size.Width * size.Height` pixels. With a `frame`, only that part of them is sent.
void BltImageAligned(const void* pixels, Resolution size, ImagePlacement placement,
                     std::optional<ImageArea> frame = {});

/// Returns to the mode in which a picture was last drawn, if something has changed it since.
void RestoreImageGraphicsMode();

/// Ends all animations and clears the screen.
void StopImageAnimations();

/// What was drawn between the last `StartTrackingDrawnArea` and `StopTrackingDrawnArea`.
struct DrawnArea {
  ImageArea Bounds;
  bool Animated = false;
};

void StartTrackingDrawnArea();
void StopTrackingDrawnArea();
const DrawnArea& TrackedDrawnArea();

}  // namespace foyer
