// What the mouse driver and the compositor share, so that each can draw without wiping out the other's pixels.
#pragma once

#include "platform/uefi/Base.h"

struct MousePointerRecord {
  // Filled by the mouse driver.
  const uint32_t* X;
  const uint32_t* Y;
  /// Rows of 32-bit pixels, of which those in the colour 0xFEFEFE are not drawn.
  const uint32_t* Sprite;
  void* DriverData;
  uint32_t SpriteWidth;
  uint32_t SpriteHeight;
  /// The periodic timer on which the driver draws.
  EFI_EVENT Timer;

  // Filled by the compositor.
  /// 1 while the compositor holds the timer cancelled.
  uint8_t TimerHeld;
  uint8_t Reserved[7];
  /// The screen without the pointer, in rows as wide as the pointer's range. Null once the screen has stopped.
  const uint32_t* ScreenContent;
  /// The screen pixel at the video's top left corner, when the video mode is smaller than the screen.
  const uint32_t* OriginX;
  const uint32_t* OriginY;
};
static_assert(sizeof(MousePointerRecord) == 80 && offsetof(MousePointerRecord, Timer) == 40 &&
              offsetof(MousePointerRecord, ScreenContent) == 56);
