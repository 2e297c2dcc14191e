/*
 * Finds a text by rendering it and sliding the rendering over the pixels last flushed. FindTexts
 * renders it once for each candidate height and hands the bitmap to Scan, which turns it into a
 * Pattern and tries that at each position. Pattern::Matches takes ink and ground from two pixels,
 * then checks the remaining ones against a blend of the two. FindText repeats the search with a
 * wider margin when the first one is ambiguous.
 */
#include "tests/support/ScreenText.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"

namespace foyer::test {
namespace {

constexpr int LeastContrast = 40;
constexpr int StandAloneMargin = 10;

/// The largest difference in any one channel.
[[clang::no_sanitize("address", "undefined")]] int Distance(Color first, Color second) {
  const auto channel = [&](int shift) { return std::abs(int(first >> shift & 0xFF) - int(second >> shift & 0xFF)); };
  return std::max({channel(0), channel(8), channel(16)});
}

/// A rendered text, as offsets into the screen's pixels with the coverage that is expected there.
class Pattern {
 public:
  // The margin columns lie outside the bitmap, so Find gives null there and they are expected
  // bare. Their offsets may be negative, so a caller must keep `margin` pixels free on both sides
  // of the place it tries.
  Pattern(const PixelBuffer& text, int margin, int stride) {
    for (int y = 0; y < text.Height(); ++y) {
      for (int x = -margin; x < text.Width() + margin; ++x) {
        const Pixel* pixel = text.View().Find({x, y});
        samples_.push_back({y * stride + x, pixel != nullptr ? AlphaOf(*pixel) : 0});
      }
    }
    strongest_ = *std::ranges::max_element(samples_, {}, &Sample::Coverage);
    // A bare pixel right beside the ink: on a flat screen this one comparison rules a place out.
    bare_ = *std::ranges::min_element(samples_, {}, [this](const Sample& sample) {
      return std::pair(sample.Coverage, std::abs(sample.Offset - strongest_.Offset));
    });
  }

  [[clang::no_sanitize("address", "undefined")]] bool Matches(const Pixel* at, SeenText& seen) const {
    seen.Ground = at[bare_.Offset] & ColorMask;
    const Color strongest = at[strongest_.Offset] & ColorMask;
    // Also guards the division below: in a rendering without ink both samples are the same pixel,
    // so the colours are equal and the zero coverage is not divided by.
    if (strongest == seen.Ground || Distance(strongest, seen.Ground) < LeastContrast) return false;

    // Undoes the blending. At half of OpaqueAlpha, a ground of 40 and a blended 100 give 40 + 60 *
    // 2 = 160. Rounding can overshoot a byte, hence the clamp.
    seen.Ink = CombineChannels(strongest, seen.Ground, [this](int blended, int ground) {
      return std::clamp(ground + (blended - ground) * OpaqueAlpha / strongest_.Coverage, 0, 0xFF);
    });
    // Scales with contrast: a distance of 200 allows 50, one of 40 allows 10.
    const int tolerance = Distance(seen.Ink, seen.Ground) / 4;
    return std::ranges::all_of(samples_, [&](const Sample& sample) {
      return Distance(at[sample.Offset], AlphaBlendPixel(seen.Ink, seen.Ground, sample.Coverage)) <= tolerance;
    });
  }

 private:
  struct Sample {
    int Offset;
    int Coverage;
  };

  std::vector<Sample> samples_;
  Sample strongest_{};
  Sample bare_{};
};

// A set, so sizes that coincide are scanned once. It iterates upwards, so matches in the smallest
// font come first.
std::set<int> FontHeights(const TextSearch& search) {
  if (search.FontHeight != 0) return {search.FontHeight};
  const ScreenLayout& layout = ActiveLayout();
  return {layout.Font.Height, layout.Font.Height - 2, layout.LanguageFonts[0].HeaderFont.Height,
          layout.DialogTitleFont.Height, Layout1024.Font.Height};
}

[[clang::no_sanitize("address", "undefined")]] void Scan(const PixelBuffer& text, const TextSearch& search,
                                                         std::vector<SeenText>& found) {
  // Narrowed by the margin so that the samples beside the text stay on the same row of the screen.
  const Rect screen = {search.Margin, 0, gGraphicsScreen.Width - 2 * search.Margin, gGraphicsScreen.Height};
  const Rect area = search.Within.Empty() ? screen : search.Within.Intersect(screen);
  const Pattern pattern(text, search.Margin, gGraphicsScreen.Width);
  // Falls left of the area when the text is too wide for it, and then the loop over x does not
  // run.
  const int lastX = area.Right() - text.Width();
  for (int y = area.Y; y + text.Height() <= area.Bottom(); ++y) {
    const Pixel* row = gGraphicsScreen.LastFlushed.View().Row(y).data();
    SeenText seen{};
    for (int x = area.X; x <= lastX; ++x) {
      if (pattern.Matches(row + x, seen)) found.push_back({Rect::At({x, y}, text.Size()), seen.Ink, seen.Ground});
    }
  }
}

}  // namespace

std::vector<SeenText> FindTexts(std::u16string_view text, TextSearch search) {
  std::vector<SeenText> found;
  if (!gGraphicsScreen.IsRunning()) return found;
  // Leading spaces have no ink to match. A text of spaces alone becomes empty.
  text.remove_prefix(std::min(text.find_first_not_of(u' '), text.size()));
  for (const int height : FontHeights(search)) {
    const int width = search.FontWidth != 0 ? search.FontWidth : height;
    const auto bitmap = RenderGlyphString(text, {width, height}, Colors::White);
    if (bitmap && !bitmap->Pixels.Empty()) Scan(bitmap->Pixels, search, found);
  }
  return found;
}

std::optional<SeenText> FindText(std::u16string_view text, TextSearch search) {
  const std::vector<SeenText> found = FindTexts(text, search);
  if (found.empty()) return std::nullopt;
  if (found.size() == 1) return found.front();
  // Several places match, such as "Boot" in "Boot Order" and by itself. The wider margin keeps
  // those with bare pixels around them, and if none is left the first match stands.
  search.Margin = std::max(search.Margin, StandAloneMargin);
  const std::vector<SeenText> alone = FindTexts(text, search);
  return alone.empty() ? found.front() : alone.front();
}

bool IsCloseTo(Color seen, Color expected) { return Distance(seen, expected) <= 6; }

}  // namespace foyer::test
