// F12 in setup: the whole screen as a 24-bit BMP file on the first USB stick, and a box that says where it went.
#pragma once

#include "core/lib/Memory.h"
#include "core/lib/Vector.h"
#include "graphics/Geometry.h"

namespace foyer {

/// The handler of the application's F12 key.
EFI_STATUS ScreenCaptureHotKey();

/// The file's bytes for screen pixels of the form 0x00RRGGBB, top row first.
Result<Buffer> EncodeScreenBmp(std::span<const uint32_t> pixels, Extent size);

}  // namespace foyer
