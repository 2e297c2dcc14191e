#include "core/post/PostImage.h"

#include <algorithm>

#include "core/boot/BootFlow.h"
#include "core/lib/Event.h"
#include "core/post/BootGraphics.h"
#include "core/post/PostStatus.h"
#include "graphics/image/Gif.h"
#include "graphics/screen/Screen.h"

namespace foyer {
namespace {

/// A small logo looks best above the middle, at the golden section.
constexpr int SmallLogoPercent = 40;
constexpr int GoldenSectionPerMille = 382;

/// Further from the screen than any picture is long, yet safe to add to.
constexpr INTN FarAway = 1 << 28;

struct GifAnimation {
  Buffer Data;
  GifDecoder Decoder;
  Point Origin;
  Event Timer;
};

constinit Vector<Owned<GifAnimation>> gAnimations;
constinit Extent gImageMode;
constinit DrawnArea gDrawnArea;

Extent SizeOf(const ImageRecord& image) { return {image.Width, image.Height}; }

Point AlignedOrigin(Extent size, ImagePlacement placement) {
  const Extent screen = CurrentResolution();
  const Point near = {static_cast<int>(std::clamp(placement.X, -FarAway, FarAway)),
                      static_cast<int>(std::clamp(placement.Y, -FarAway, FarAway))};
  const Point far = Point{screen.Width - size.Width, screen.Height - size.Height} - near;
  const Point middle = Rect::At({}, screen).Centered(size);

  switch (placement.Alignment) {
    case ImageAlignment::CenterTop: return {middle.X, near.Y};
    case ImageAlignment::RightTop: return {far.X, near.Y};
    case ImageAlignment::RightCenter: return {far.X, middle.Y};
    case ImageAlignment::RightBottom: return far;
    case ImageAlignment::CenterBottom: return {middle.X, far.Y};
    case ImageAlignment::LeftBottom: return {near.X, far.Y};
    case ImageAlignment::LeftCenter: return {near.X, middle.Y};
    case ImageAlignment::Center: return middle;
    default: return near;
  }
}

bool IsSmall(Extent size) {
  const Extent screen = CurrentResolution();
  return size.Width <= screen.Width * SmallLogoPercent / 100 && size.Height <= screen.Height * SmallLogoPercent / 100;
}

void DrawTracked(const uint32_t* pixels, Rect place) {
  gDrawnArea.Bounds = gDrawnArea.Bounds.Union(SendPixels(pixels, place, Rect::At({}, place.Size())));
}

void ChooseModeFor(Extent size, ModeChange modeChange) {
  const Extent screen = CurrentResolution();
  if (modeChange == ModeChange::Allowed && (size.Width > screen.Width || size.Height > screen.Height)) {
    SetNearestGraphicsMode(size);
  }
  gImageMode = CurrentResolution();
}

/// Draws the next frame, and answers how long it stays.
Result<uint32_t> AdvanceAnimation(GifAnimation& animation) {
  GifDecoder& decoder = animation.Decoder;
  const auto drawFrame = [&] {
    auto delay = decoder.DecodeFrame();
    const auto [x, y, width, height] = decoder.Changed();
    SendPixels(decoder.Canvas().Pixels.data(), Rect::At(animation.Origin, SizeOf(decoder.Canvas())),
               {x, y, width, height});
    return delay;
  };
  if (const uint32_t delay = TRY(drawFrame()); delay != 0) return delay;
  decoder.Rewind();
  return drawFrame();
}

/// An animation that is not timed again has ended, and is freed with the others.
void GifAnimationTick(EFI_EVENT, void* context) {
  auto& animation = *static_cast<GifAnimation*>(context);
  if (gPostStatus >= PostStatus::EnteringSetup) return;

  // While a box is open, the screen is not the logo's.
  constexpr uint32_t RetryDelay = 100;
  const uint32_t delay = gGraphicsScreen.IsRunning() ? RetryDelay : AdvanceAnimation(animation).ValueOr(0);
  if (delay != 0) animation.Timer.SetTimer(TimerRelative, Milliseconds(delay));
}

EFI_STATUS StartGifAnimationTimer(GifAnimation made, uint32_t delay) {
  TRY(gAnimations.Append(TRY(Make<GifAnimation>(std::move(made)))));
  GifAnimation& animation = *gAnimations.back();
  animation.Timer = TRY(Event::Create(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_NOTIFY, GifAnimationTick, &animation));
  gDrawnArea.Animated = true;
  return animation.Timer.SetTimer(TimerRelative, Milliseconds(delay));
}

Result<Extent> DrawGif(ByteSpan image, ImagePlacement placement, ModeChange modeChange) {
  Buffer data = TRY(Buffer::Copy(image));
  GifDecoder decoder = TRY(GifDecoder::Open(data));
  // A first frame that goes wrong leaves a still picture of what it drew. A good one is shown for its own delay before
  // the second is decoded.
  const uint32_t delay = decoder.DecodeFrame().ValueOr(0);
  const Extent size = SizeOf(decoder.Canvas());

  ChooseModeFor(size, modeChange);
  const Point origin = AlignedOrigin(size, placement);
  DrawTracked(decoder.Canvas().Pixels.data(), Rect::At(origin, size));
  if (delay != 0 && !gSetupRequested) StartGifAnimationTimer({std::move(data), std::move(decoder), origin}, delay);
  return size;
}

}  // namespace

Result<Extent> DrawImage(ByteSpan image, ImagePlacement placement, ModeChange modeChange) {
  if (LocateGraphicsOutput() == nullptr) return EFI_UNSUPPORTED;
  if (DetectImageFormat(image) == ImageFormatId::Gif) return DrawGif(image, placement, modeChange);

  const ImageRecord decoded = TRY(DecodeImage(image));
  ChooseModeFor(SizeOf(decoded), modeChange);
  BltImageAligned(decoded.Pixels, SizeOf(decoded), placement);
  return SizeOf(decoded);
}

void BltImageAligned(std::span<const uint32_t> pixels, Extent size, ImagePlacement placement) {
  Point origin = AlignedOrigin(size, placement);
  if (placement.Alignment == ImageAlignment::Center && IsSmall(size)) {
    origin.Y = CurrentResolution().Height * GoldenSectionPerMille / 1000 - size.Height / 2;
  }
  DrawTracked(pixels.data(), Rect::At(origin, size));
}

void RestoreImageGraphicsMode() {
  if (LocateGraphicsOutput() == nullptr || gImageMode.Empty()) return;
  if (CurrentResolution() != gImageMode) SetNearestGraphicsMode(gImageMode);
}

void StopImageAnimations() {
  gAnimations.Reset();
  ClearGraphicsScreen();
  InvalidateBgrt();
}

void StopRunningAnimations() {
  if (!gAnimations.empty()) StopImageAnimations();
}

void StartTrackingDrawnArea() { gDrawnArea = {}; }

const DrawnArea& TrackedDrawnArea() { return gDrawnArea; }

}  // namespace foyer
