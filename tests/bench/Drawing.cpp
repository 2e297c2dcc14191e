/*
 * Measures text and blur as ratios instead of seconds. Drawing a line of text is set against
 * FreeType rendering the same characters, and the blur against copying a frame.
 */
#include <gtest/gtest.h>

#include "graphics/raster/Effects.h"
#include "graphics/text/Font.h"
#include "graphics/text/FontEngine.h"
#include "graphics/text/FontPack.h"
#include "tests/bench/Ratio.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

TEST(Drawing, ALineOfTextDrawnAgain) {
  Machine pc;
  pc.StartFirmware();
  constexpr FontSize Font = {26, 26};
  // Latin and Chinese characters together, so that the line covers both scripts.
  constexpr std::u16string_view Line = u"Number of seconds to wait for the setup activation key. 启动时等待的秒数";
  FontEngine freeType;
  ASSERT_EQ(freeType.Open(*Buffer::Copy(pc.Volume.Section(FontPackFile))), EFI_SUCCESS);
  ASSERT_EQ(LoadFontPack(), EFI_SUCCESS);

  const double afresh = BestTime(
      [&] {
        for (const char16_t character : Line) ASSERT_TRUE(freeType.Render(character, Font));
      },
      200);
  const double again = BestTime([&] { ASSERT_TRUE(RenderGlyphString(Line, Font, Colors::White)); }, 200);
  // FreeType's time is on top here, so higher is better: 10 means that our drawing takes at most a
  // tenth of it.
  Report("a line of text drawn again, faster than FreeType renders it", afresh / again, Goal::AtLeast, 10);
}

TEST(Drawing, TheFullScreenBlur) {
  Machine pc;
  pc.StartFirmware();
  PixelBuffer frame = *AllocatePixelBuffer({1920, 1080});
  // Each run blurs the same frame again, in place.
  const double blur = BestTime([&] { BoxBlur(frame, BlurKernel::Box5x5); });
  Report("the full-screen blur, in frame copies", blur / FrameCopyTime(), Goal::AtMost, 60);
}

}  // namespace
}  // namespace foyer::test
