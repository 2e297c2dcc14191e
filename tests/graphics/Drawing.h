// What the drawing tests share: pictures as text, noise to draw on, and a running screen.
#pragma once

#include <gmock/gmock.h>
#include <random>

#include "core/lib/Services.h"
#include "core/post/Display.h"
#include "graphics/screen/Screen.h"
#include "tests/firmware/Machine.h"
#include "ui/GraphicsSession.h"

namespace foyer::test {

inline constexpr Color Red = 0xFF0000;
inline constexpr Color Green = 0x00FF00;
inline constexpr Color Blue = 0x0000FF;

inline PixelBuffer Plain(Extent size, Pixel fill = TransparentColorKey) { return *AllocatePixelBuffer(size, fill); }

inline std::vector<Pixel> PixelsOf(PixelView view) {
  std::vector<Pixel> pixels;
  for (int y = 0; y < view.Height(); ++y) pixels.insert(pixels.end(), view.Row(y).begin(), view.Row(y).end());
  return pixels;
}

/// Random pixels, with plenty of the key colour and of the alphas 0 and 255.
inline PixelBuffer Noise(Extent size, unsigned seed) {
  std::mt19937 random(seed);
  PixelBuffer noise = Plain(size);
  for (Pixel& pixel : std::span(noise.data(), size.Width * size.Height)) {
    pixel = static_cast<Pixel>(random());
    if (random() % 5 == 0) pixel = Recolored(pixel, TransparentColorKey);
    if (random() % 2 == 0) pixel = WithAlpha(pixel, random() % 2 == 0 ? 0 : OpaqueAlpha);
  }
  return noise;
}

/// The smallest rectangle around the pixels that `matches`.
template <typename Predicate>
Rect BoundsOf(PixelView view, Predicate matches) {
  Point first = {view.Width(), view.Height()};
  Point last = {-1, -1};
  for (int y = 0; y < view.Height(); ++y) {
    for (int x = 0; x < view.Width(); ++x) {
      if (!matches(view.Row(y)[x])) continue;
      first = {std::min(first.X, x), std::min(first.Y, y)};
      last = {std::max(last.X, x), std::max(last.Y, y)};
    }
  }
  return last.X < 0 ? Rect{} : Rect{first.X, first.Y, last.X - first.X + 1, last.Y - first.Y + 1};
}

/// Bare firmware, for its pool.
class DrawingTest : public testing::Test {
 protected:
  DrawingTest() { pc.StartFirmware(); }

  Machine pc;
};

/// A started screen that shows its background, with nothing in the display's log.
class ScreenTest : public testing::Test {
 protected:
  void Start(uint32_t width = 1024, uint32_t height = 768) {
    pc.Display.Modes = {{width, height}};
    pc.StartDriver();
    gGraphicsOutput = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
    ASSERT_EQ(StartGraphicsScreen(), EFI_SUCCESS);
    Update();
  }

  /// Answers the rectangles that were sent.
  std::vector<Rect> Update() {
    pc.Display.Blts.clear();
    UpdateScreen();
    std::vector<Rect> sent;
    for (const BltRecord& blt : pc.Display.Blts) {
      sent.push_back({int(blt.X), int(blt.Y), int(blt.Width), int(blt.Height)});
    }
    EXPECT_EQ(pc.Display.RefusedBlts, 0U);
    return sent;
  }

  std::vector<uint32_t> Shown(Rect area) const { return pc.Display.Capture(area.X, area.Y, area.Width, area.Height); }

  /// Where the screen has this colour.
  static Rect Find(Color color) {
    return BoundsOf(gGraphicsScreen.LastFlushed, [color](Pixel pixel) { return !ColorDiffers(pixel, color); });
  }

  Machine pc;
};

}  // namespace foyer::test

namespace foyer {
inline std::ostream& operator<<(std::ostream& out, Rect rect) {
  return out << rect.Width << "x" << rect.Height << " at " << rect.X << "," << rect.Y;
}
}  // namespace foyer
