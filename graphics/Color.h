// Pixels and colours, and the arithmetic on one of them.
#pragma once

#include <stdint.h>

namespace foyer {

/// 0xAARRGGBB, which in memory is the order of the graphics output: blue, green, red, alpha.
using Pixel = uint32_t;
/// 0x00RRGGBB.
using Color = uint32_t;

inline constexpr Pixel ColorMask = 0x00FFFFFF;
inline constexpr int OpaqueAlpha = 255;

/// New buffers hold this colour, key-transparent layers leave it out, and as a background it means "none".
inline constexpr Color TransparentColorKey = 0xFEFEFE;

namespace Colors {
inline constexpr Color Black = 0x000000;
inline constexpr Color White = 0xFFFFFF;
inline constexpr Color DisabledText = 0x828282;
inline constexpr Color SelectedText = 0x00FCFF;
inline constexpr Color Selection = 0x14778A;
}  // namespace Colors

/// The colours of the 16 text attributes.
inline constexpr Color TextColorPalette[16] = {0x000000, 0x000098, 0x009800, 0x009898, 0x980000, 0x980098,
                                               0x804000, 0x989898, 0x101010, 0x1010FF, 0x10FF10, 0xE0FFFF,
                                               0xFF1010, 0xFF10F0, 0xFFFF10, 0xFFFFFF};

constexpr int AlphaOf(Pixel pixel) { return static_cast<int>(pixel >> 24); }
constexpr Pixel WithAlpha(Color color, int alpha) { return (color & ColorMask) | static_cast<Pixel>(alpha) << 24; }
/// The pixel in another colour, with the alpha that it had.
constexpr Pixel Recolored(Pixel pixel, Color color) { return (pixel & ~ColorMask) | (color & ColorMask); }
constexpr bool ColorDiffers(Pixel first, Pixel second) { return ((first ^ second) & ColorMask) != 0; }
constexpr bool IsColorKey(Pixel pixel) { return !ColorDiffers(pixel, TransparentColorKey); }

/// The colour whose red, green and blue are each `combine` of those of the two pixels.
template <typename Combine>
constexpr Color CombineChannels(Pixel first, Pixel second, Combine combine) {
  Color result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int channel = combine(static_cast<int>(first >> shift & 0xFF), static_cast<int>(second >> shift & 0xFF));
    result |= static_cast<Color>(channel) << shift;
  }
  return result;
}

/// `source` laid over `destination` with an alpha of 0 to 255. The result keeps the destination's alpha byte.
constexpr Pixel AlphaBlendPixel(Pixel source, Pixel destination, int alpha) {
  const auto blend = [alpha](int over, int under) { return (under * (255 - alpha) + over * alpha) / 255; };
  return Recolored(destination, CombineChannels(source, destination, blend));
}

}  // namespace foyer
