// The board's mouse driver, which keeps the pointer's position, draws its sprite and reports button events.
#pragma once

#include "platform/uefi/Base.h"

struct MousePointerRecord;

enum class MouseEvent : uint32_t {
  None = 0,
  RightClick = 1,
  Click = 2,
  DoubleClick = 4,
  /// The pointer moves while the left button is down.
  Drag = 6,
  /// The left button comes up after a drag.
  Drop = 9,
  /// The left button stays down on one spot; reported again and again, like a repeating key.
  Hold = 21,
  /// The left button comes up after it was held.
  HoldEnd = 22,
};

/// Which buttons are down, and how many notches the wheel has turned towards the user.
struct MouseControls {
  bool Left = false;
  bool Right = false;
  int16_t Wheel = 0;
};

struct MouseDriverProtocol {
  static constexpr EFI_GUID Guid = "C7A7030C-C3D8-45EE-BED9-5D9E76762953"_guid;

  void* Reserved0;
  /// Raw input from a pointing device.
  EFI_STATUS (*Input)(MouseDriverProtocol* self, uint32_t x, uint32_t y, MouseControls controls);
  EFI_STATUS (*SetRange)(MouseDriverProtocol* self, uint32_t minX, uint32_t minY, uint32_t maxX, uint32_t maxY);
  /// Resumes the pointer after `Stop`.
  EFI_STATUS (*Start)(MouseDriverProtocol* self);
  /// Takes the pointer off the screen, before someone else changes it.
  EFI_STATUS (*Stop)(MouseDriverProtocol* self);
  /// Draws the pointer again.
  EFI_STATUS (*Refresh)(MouseDriverProtocol* self);
  /// `wheel` is the count of notches since the last call, positive towards the user.
  EFI_STATUS (*GetPosition)(MouseDriverProtocol* self, uint32_t* x, uint32_t* y, int32_t* wheel);
  EFI_STATUS (*SetPosition)(MouseDriverProtocol* self, uint32_t x, uint32_t y);
  void* Reserved8;
  /// Takes the pending event.
  EFI_STATUS (*GetEvent)(MouseDriverProtocol* self, MouseEvent* event, uint32_t reserved);
  void* Reserved10[2];
  /// Gives the pointer up, and with it the record of `Attach`. Follows `Stop`.
  EFI_STATUS (*Release)(MouseDriverProtocol* self);
  void* Reserved13[3];
  /// Called with 0 before every `Refresh`.
  EFI_STATUS (*SetMode)(MouseDriverProtocol* self, uint32_t mode);
  void* Reserved17[2];
  /// Hands over the record through which the driver and the compositor share position, sprite and timer.
  EFI_STATUS (*Attach)(MouseDriverProtocol* self, MousePointerRecord* record);
};
static_assert(offsetof(MouseDriverProtocol, GetEvent) == 9 * sizeof(void*));
static_assert(offsetof(MouseDriverProtocol, Attach) == 19 * sizeof(void*));
