// The text console, kept as characters that a test can read. It draws nothing on the display.
#pragma once

#include "platform/protocols/GraphicsConsole.h"
#include "platform/uefi/SimpleTextOutput.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

class TextScreen {
 public:
  struct Size {
    size_t Columns, Rows;
    /// In pixels, as the board's console driver keeps it for each mode.
    uint32_t Width = 0, Height = 0;
  };
  struct Cell {
    char16_t Character;
    uint8_t Attribute;
  };

  /// A mode of no columns is not supported. The screen starts in the first.
  std::vector<Size> Modes = {{80, 25, 640, 480}, {0, 0}, {100, 31, 800, 600}, {128, 40, 1024, 768}};
  /// Everything that was written since power-on, in UTF-8, also what has been cleared since.
  std::string Transcript;

  Size Extent() const { return Modes.at(mode_.Mode); }
  const EFI_SIMPLE_TEXT_OUTPUT_MODE& Mode() const { return mode_; }
  Cell At(size_t column, size_t row) const { return cells_.at(row * Extent().Columns + column); }
  /// In UTF-8, without the blanks at the end.
  std::string Row(size_t row) const;
  /// All rows, each followed by a line feed.
  std::string Contents() const;
  bool Shows(std::string_view text) const { return Contents().contains(text); }

  // For the other parts of the firmware.
  void PowerOn();
  void Connect(EFI_SYSTEM_TABLE& table);

 private:
  using Protocol = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

  void Put(char16_t character);
  void LineFeed();
  EFI_STATUS Reset(Protocol*, BOOLEAN);
  EFI_STATUS OutputString(Protocol*, const CHAR16* text);
  EFI_STATUS QueryMode(Protocol*, UINTN mode, UINTN* columns, UINTN* rows);
  EFI_STATUS SetMode(Protocol*, UINTN mode);
  EFI_STATUS SetAttribute(Protocol*, UINTN attribute);
  EFI_STATUS ClearScreen(Protocol*);
  EFI_STATUS SetCursorPosition(Protocol*, UINTN column, UINTN row);
  EFI_STATUS EnableCursor(Protocol*, BOOLEAN visible);

  /// The console driver's record, which the driver reads behind the interface for the pixel sizes of the modes.
  GraphicsConsoleRecord record_{};
  std::vector<GraphicsConsoleMode> pixelModes_;
  EFI_SIMPLE_TEXT_OUTPUT_MODE mode_{};
  std::vector<Cell> cells_;
};

}  // namespace foyer::test
