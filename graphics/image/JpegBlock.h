// From a JPEG block's coefficients to pixels, in 14-bit fixed point and a row at a time.
#pragma once

#include <cstdint>

namespace foyer {

/// Coefficients stand column after column, which is how the transform takes them; samples stand row after row.
struct JpegBlock {
  int16_t Values[8][8];
};

/// Turns coefficients into samples that are centred on 0.
void JpegIdct(JpegBlock& block);
/// The same for a block that has only its first coefficient.
void JpegFlatIdct(JpegBlock& block);

/// Eight pixels from eight luminance samples and `chromaCount` (8 or 4) samples of each colour difference.
void JpegYCbCrToRgb(uint32_t* pixels, const int16_t* luminance, const int16_t* blue, const int16_t* red,
                    int chromaCount);

}  // namespace foyer
