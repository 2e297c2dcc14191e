#include "graphics/screen/Screen.h"

#include <algorithm>

#include "core/lib/Event.h"
#include "core/lib/Services.h"
#include "graphics/screen/LayerList.h"
#include "platform/uefi/GraphicsOutput.h"
#include "platform/uefi/TimerArch.h"

namespace foyer {
namespace {

// The platform's tick, in 100 ns: about 1 ms for a pointer that moves smoothly, and the PC's usual 54.9 ms.
constexpr uint64_t FastTickPeriod = 9999;
constexpr uint64_t NormalTickPeriod = 549183;
constexpr uint64_t PointerTimerPeriod = Milliseconds(25);
/// The view of a screen that is larger than its video mode jumps when the pointer comes this near to its edge.
constexpr int ScrollMargin = 20;

struct Compositor {
  EFI_GRAPHICS_OUTPUT_PROTOCOL* const* Output = nullptr;
  /// Its alpha bytes stay 0, so that rows can be compared as memory.
  PixelBuffer Composition;
  uint32_t OriginX = 0;
  uint32_t OriginY = 0;
  /// What the view followed last. It moves for whichever of the two has changed since.
  Point FollowedPointer;
  Rect FollowedFocus;
  bool ViewMoved = false;
  size_t LastLayerCount = 0;
  /// `LastFlushed` starts out as the background, which the video memory has yet to get.
  bool BackgroundSent = false;
};

constinit Compositor gCompositor;
/// A notification leaves this as it found it, so counting needs no lock.
constinit volatile unsigned gOpenGuards = 0;

void SetTickPeriod(uint64_t period) {
  if (auto* timer = LocateProtocol<EFI_TIMER_ARCH_PROTOCOL>()) timer->SetTimerPeriod(timer, period);
}

Extent VideoSize() {
  const EFI_GRAPHICS_OUTPUT_PROTOCOL* output = *gCompositor.Output;
  if (output == nullptr) return {};
  return {static_cast<int>(output->Mode->Info->HorizontalResolution),
          static_cast<int>(output->Mode->Info->VerticalResolution)};
}

/// The part of the screen that the video mode shows.
Rect VideoWindow() {
  return Rect::At({static_cast<int>(gCompositor.OriginX), static_cast<int>(gCompositor.OriginY)}, VideoSize());
}

bool HasPointer() { return gGraphicsScreen.Pointer.X != nullptr && gGraphicsScreen.Pointer.Y != nullptr; }

Point PointerPosition() {
  return {static_cast<int32_t>(*gGraphicsScreen.Pointer.X), static_cast<int32_t>(*gGraphicsScreen.Pointer.Y)};
}

PixelView PointerSprite() {
  const MousePointerRecord& pointer = gGraphicsScreen.Pointer;
  if (!HasPointer() || pointer.Sprite == nullptr) return {};
  const Extent size = {static_cast<uint16_t>(pointer.SpriteWidth), static_cast<uint16_t>(pointer.SpriteHeight)};
  return {pointer.Sprite, size, size.Width};
}

/// Keeps the mouse driver from drawing for a scope.
class [[nodiscard]] HeldPointerTimer {
 public:
  HeldPointerTimer() : held_(pointer_.Timer != nullptr && pointer_.TimerHeld != 1) {
    if (!held_) return;
    pointer_.TimerHeld = 1;
    gBootServices->SetTimer(pointer_.Timer, TimerCancel, 0);
  }
  HeldPointerTimer(const HeldPointerTimer&) = delete;
  HeldPointerTimer& operator=(const HeldPointerTimer&) = delete;
  ~HeldPointerTimer() {
    if (!held_) return;
    gBootServices->SetTimer(pointer_.Timer, TimerPeriodic, PointerTimerPeriod);
    pointer_.TimerHeld = 0;
  }

 private:
  MousePointerRecord& pointer_ = gGraphicsScreen.Pointer;
  bool held_;
};

/// Answers whether the view moved.
bool ScrollVirtualScreen() {
  if (!HasPointer() || std::exchange(gCompositor.FollowedPointer, PointerPosition()) == PointerPosition()) return false;
  const auto follow = [](uint32_t& origin, int pointer, int shown, int whole) {
    const int offset = pointer - static_cast<int>(origin);
    if (offset > shown - ScrollMargin) {
      origin = static_cast<uint32_t>(std::max(whole - shown, 0));
    } else if (offset < ScrollMargin) {
      origin = 0;
    }
  };
  const Rect before = VideoWindow();
  follow(gCompositor.OriginX, PointerPosition().X, before.Width, gGraphicsScreen.Width);
  follow(gCompositor.OriginY, PointerPosition().Y, before.Height, gGraphicsScreen.Height);
  return VideoWindow() != before;
}

void Compose(GraphicsLayer& layer) {
  const int alpha = layer.LayerAlphaOn ? layer.LayerAlpha : OpaqueAlpha;
  ComposeLayer(gCompositor.Composition, layer.Position, layer.View(),
               {layer.PerPixelAlpha, layer.KeyTransparent, alpha});
  if (layer.Afterwards == AfterFlush::SnapshotBelow)
    ReadPixelRect(layer.Pixels(), gCompositor.Composition, layer.Position);
}

/// Brings `LastFlushed` up to date inside `area`, and answers whether it had to.
bool TakeChanges(Rect area) {
  const PixelView now = gCompositor.Composition.View().Region(area);
  const Canvas before = gGraphicsScreen.LastFlushed.View().Region(area);
  for (int y = 0; y < now.Height(); ++y) {
    if (SameBytes(ContentBytes(now.Row(y)), ContentBytes(before.Row(y)))) continue;
    WritePixelRect(before, {0, y}, now.Region({0, y, now.Width(), now.Height() - y}));
    return true;
  }
  return false;
}

/// `area` must be the same in both pictures: the pointer is drawn into the composition just for the transfer, and is
/// wiped out again from `LastFlushed`.
void Send(Rect area) {
  const Rect window = VideoWindow();
  area = area.Intersect(gGraphicsScreen.Bounds()).Intersect(window);
  if (area.Empty()) return;

  PixelBuffer& picture = gCompositor.Composition;
  const PixelView sprite = PointerSprite();
  const Rect pointer = sprite.Empty() ? Rect{} : Rect::At(PointerPosition(), sprite.Size());
  ComposeLayer(picture.View().Region(area), pointer.Origin() - area.Origin(), sprite, {.KeyTransparent = true});

  EFI_GRAPHICS_OUTPUT_PROTOCOL* output = *gCompositor.Output;
  const Point onVideo = area.Origin() - window.Origin();
  output->Blt(output, reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(picture.data()), EfiBltBufferToVideo, area.X,
              area.Y, onVideo.X, onVideo.Y, area.Width, area.Height, picture.Width() * sizeof(Pixel));

  const Rect covered = pointer.Intersect(area);
  ReadPixelRect(picture.View().Region(covered), gGraphicsScreen.LastFlushed, covered.Origin());
}

/// From the top down, a layer whose only change lies under a higher one need not be sent at all. After layers have come
/// or gone, and under a new background, much has changed, and one large rectangle serves better than many small ones.
LayerList::Order ChooseFlushOrder(bool newBackground) {
  const bool sameLayers = std::exchange(gCompositor.LastLayerCount, gLayers.Count()) == gLayers.Count();
  return sameLayers && !newBackground ? LayerList::Order::TopDown : LayerList::Order::BottomUp;
}

}  // namespace

constinit GraphicsScreen gGraphicsScreen;

EFI_STATUS InitGraphicsScreen(EFI_GRAPHICS_OUTPUT_PROTOCOL* const& output) {
  const DrawingGuard guard;
  FreeGraphicsScreen();
  if (output == nullptr) return EFI_NOT_READY;
  gCompositor.Output = &output;
  const Extent size = {std::max(VideoSize().Width, MinimumScreenSize.Width),
                       std::max(VideoSize().Height, MinimumScreenSize.Height)};
  PixelBuffer composition = TRY(AllocatePixelBuffer(size));
  gGraphicsScreen.LastFlushed = TRY(AllocatePixelBuffer(size));
  gCompositor.Composition = std::move(composition);

  gGraphicsScreen.Width = size.Width;
  gGraphicsScreen.Height = size.Height;
  gGraphicsScreen.Layout = &SelectLayout(size);
  gGraphicsScreen.Pointer = {.ScreenContent = gGraphicsScreen.LastFlushed.data(),
                             .OriginX = &gCompositor.OriginX,
                             .OriginY = &gCompositor.OriginY};
  SetTickPeriod(FastTickPeriod);
  return EFI_SUCCESS;
}

void FreeGraphicsScreen() {
  const DrawingGuard guard;
  if (!gGraphicsScreen.IsRunning()) return;
  gLayers.Clear();
  gGraphicsScreen.Pointer.ScreenContent = nullptr;
  gGraphicsScreen.Background.SetPixels({});
  gGraphicsScreen.LastFlushed = {};
  gGraphicsScreen.Width = gGraphicsScreen.Height = 0;
  gGraphicsScreen.Layout = &Layout1024;
  gCompositor = {};
  SetTickPeriod(NormalTickPeriod);
}

void ForgetVideoContents() { gCompositor.BackgroundSent = false; }

void UpdateScreen() {
  const DrawingGuard guard;
  if (!gGraphicsScreen.IsRunning()) return;
  const bool scrolled = ScrollVirtualScreen() || gCompositor.ViewMoved;
  gCompositor.ViewMoved = false;
  gLayers.ForEachVisible(LayerList::Order::BottomUp, Compose);

  const bool newBackground = gGraphicsScreen.Background.IsListed() && gGraphicsScreen.Background.Visible;
  const bool firstBackground = newBackground && !std::exchange(gCompositor.BackgroundSent, true);
  const HeldPointerTimer held;
  if (scrolled || firstBackground) {
    TakeChanges(gGraphicsScreen.Bounds());
    Send(gGraphicsScreen.Bounds());
  }
  gLayers.ForEachVisible(ChooseFlushOrder(newBackground), [](GraphicsLayer& layer) {
    if (TakeChanges(layer.Bounds())) Send(layer.Bounds());
    LayerList::Retire(layer);
  });
}

void FollowPointer() {
  const DrawingGuard guard;
  if (!gGraphicsScreen.IsRunning() || !ScrollVirtualScreen()) return;
  const HeldPointerTimer held;
  Send(gGraphicsScreen.Bounds());
}

void FollowFocus(Rect row) {
  if (!gGraphicsScreen.IsRunning() || std::exchange(gCompositor.FollowedFocus, row) == row) return;
  const Rect view = VideoWindow();
  if (view.Height >= gGraphicsScreen.Height || (row.Y >= view.Y && row.Bottom() <= view.Bottom())) return;
  gCompositor.OriginY = row.Y < view.Y ? 0 : static_cast<uint32_t>(gGraphicsScreen.Height - view.Height);
  gCompositor.ViewMoved = true;
}

DrawingGuard::DrawingGuard() {
  gOpenGuards = gOpenGuards + 1;
  __atomic_signal_fence(__ATOMIC_SEQ_CST);
}

DrawingGuard::~DrawingGuard() {
  __atomic_signal_fence(__ATOMIC_SEQ_CST);
  gOpenGuards = gOpenGuards - 1;
}

bool DrawFromTimer(FunctionRef<void()> draw) {
  if (gOpenGuards != 0 || !gGraphicsScreen.IsRunning()) return false;
  const DrawingGuard guard;
  draw();
  UpdateScreen();
  return true;
}

}  // namespace foyer
