// The case-lighting controller: a driver from outside the setup data, whose forms the browser knows only from their
// IFR. It has a store of each kind, questions that call it back, a reading that it refreshes, and a form that it
// rewrites. Until a scan has found the strips, its health asks for the strips to be configured on its page.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer::reference {

/// Its form set, the vendor of its stores, and the event group that announces a new reading.
inline constexpr EFI_GUID LightingGuid = "C7E35A18-62B9-4F0D-9A74-3E8D15F6B2C0"_guid;

enum class LightingEffect : uint8_t { Off, Steady, Pulse };

struct LightingLook {
  LightingEffect Effect = LightingEffect::Steady;
  uint8_t Brightness = 50;
  /// What the brightness steps' page last chose; the page itself reads the brightness.
  uint8_t Step = 2;
};

/// What it keeps in the variable `Lighting`. The forms reach `Look` as a buffer store, and the rest by name.
struct LightingSettings {
  LightingLook Look;
  uint16_t Rate = 20;
  CHAR16 Profile[12] = {};
};

enum class LightingQuestion : uint16_t {
  Effect = 1,
  Brightness,
  Scan,
  ReadTemperature,
  ApplyAndLeave,
  UndoAndLeave,
  ShowAlone
};

/// The browser calls an action back from its timer when the SuppressIf in front of it compares with this.
inline constexpr uint16_t PolledActionMark = 11;

/// The strips warm by a degree at each reading, up to a fifth of their brightness above the room's 24 degrees.
inline constexpr int RoomTemperature = 24;

inline constexpr uint16_t MilliwattsPerPercent = 36;

EFI_STATUS StartLighting();

}  // namespace foyer::reference
