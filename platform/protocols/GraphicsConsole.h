// The private record of the board's text-console driver, which alone tells what resolution a text mode has.
#pragma once

#include "platform/uefi/SimpleTextOutput.h"

namespace foyer {

struct [[gnu::packed]] GraphicsConsoleMode {
  uint32_t Number;
  uint8_t Reserved1[8];
  uint32_t Width;
  uint32_t Height;
  uint8_t Reserved2[5];
};
static_assert(sizeof(GraphicsConsoleMode) == 25);

struct GraphicsConsoleRecord {
  /// "HSDT".
  static constexpr uint32_t ValidSignature = 0x54445348;

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL Interface;
  uint32_t Signature;
  uint8_t Reserved[20];
  /// As many as the interface has modes.
  const GraphicsConsoleMode* Modes;
};
static_assert(offsetof(GraphicsConsoleRecord, Signature) == 80 && offsetof(GraphicsConsoleRecord, Modes) == 104);

}  // namespace foyer
