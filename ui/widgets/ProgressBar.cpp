#include "ui/widgets/ProgressBar.h"

#include "core/lib/Print.h"
#include "graphics/raster/Primitives.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"

namespace foyer {
namespace {

constexpr Color FilledColor = 0x14778A;
constexpr Color EmptyColor = 0x343434;
constexpr Color ShadingColor = 0xAAAAAA;
constexpr Color PercentageColor = 0xF5F5F5;

/// The weight of the shading in each band of the filled part, from the top.
constexpr int BandShading[] = {0, 5, 10, 30, 50, 70, 90, 120, 130, 150};
constexpr int BandCount = std::size(BandShading);

Color FilledRowColor(int row, int barHeight) {
  int band = BandCount - 1;
  while (band > 0 && row <= band * (barHeight / BandCount)) --band;
  return AlphaBlendPixel(ShadingColor, FilledColor, BandShading[band]);
}

}  // namespace

void UiProgressBar::SetProgress(uint32_t maximum, uint32_t value) {
  if (value > maximum) value = maximum;
  if (maximum == maximum_ && value == value_) return;
  maximum_ = maximum;
  value_ = value;
  drawn_ = false;
}

int UiProgressBar::Share(int whole) const {
  return maximum_ == 0 ? 0 : static_cast<int>(int64_t{whole} * value_ / maximum_);
}

EFI_STATUS UiProgressBar::Paint() {
  const Canvas bar = layer_.Pixels();
  ClearCanvas(bar, EmptyColor);
  for (int row = 0; row < bar.Height(); ++row) {
    DrawHLine(bar, {0, row}, Share(bar.Width()), FilledRowColor(row, bar.Height()));
  }

  const FontSize font = {BodyFont().Width - 2, BodyFont().Height - 2};
  const TextBitmap percentage = TRY(RenderGlyphString(TRY(Format(u"%d%%", Share(100))), font, PercentageColor));
  BlendPixelRect(bar, bar.Bounds().Centered(percentage.Size()), percentage.Pixels);
  return EFI_SUCCESS;
}

EFI_STATUS UiProgressBar::Draw() {
  if (layer_.Bounds().Size() != Bounds.Size()) {
    TRY(layer_.Allocate(Bounds.Size()));
    drawn_ = false;
  }
  if (!drawn_) TRY(Paint());
  drawn_ = true;
  layer_.Position = Bounds.Origin();
  BringLayerToTop(layer_);
  return EFI_SUCCESS;
}

}  // namespace foyer
