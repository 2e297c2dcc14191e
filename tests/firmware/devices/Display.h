// The graphics output: a frame that a test can look at, and a log of what was sent to it.
#pragma once

#include "platform/uefi/EdidActive.h"
#include "platform/uefi/GraphicsOutput.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

struct Resolution {
  uint32_t Width, Height;
  bool operator==(const Resolution&) const = default;
};

/// The rectangle is the one on the screen that was written or, for EfiBltVideoToBltBuffer, read.
struct BltRecord {
  EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation;
  size_t X, Y, Width, Height;
  bool operator==(const BltRecord&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Resolution& resolution);
std::ostream& operator<<(std::ostream& out, const BltRecord& blt);

class Display {
 public:
  /// The display starts in the first.
  std::vector<Resolution> Modes = {{1024, 768}, {800, 600}, {640, 480}};
  /// When it is not empty, it is offered as the active EDID.
  Bytes Edid;
  /// Plugs in a monitor of this size: its mode comes first, and its EDID prefers that mode.
  void UseMonitor(uint32_t width, uint32_t height);

  std::vector<BltRecord> Blts;
  std::vector<Resolution> ModeChanges;
  /// Blts that left the screen, and so drew nothing.
  size_t RefusedBlts = 0;
  /// The area of all entries of `Blts` that wrote to the screen.
  size_t PixelsWritten() const;

  Resolution Size() const { return {info_.HorizontalResolution, info_.VerticalResolution}; }
  /// Colours are 0xRRGGBB.
  uint32_t Pixel(size_t x, size_t y) const;
  std::vector<uint32_t> Capture(size_t x, size_t y, size_t width, size_t height) const;
  std::vector<uint32_t> Capture() const { return Capture(0, 0, Size().Width, Size().Height); }
  void SavePng(const std::string& path) const;

  // For the other parts of the firmware.
  void PowerOn();
  void Connect(EFI_SYSTEM_TABLE& table);

 private:
  using Protocol = EFI_GRAPHICS_OUTPUT_PROTOCOL;

  void Enter(uint32_t mode);
  bool Contains(size_t x, size_t y, size_t width, size_t height) const;
  EFI_STATUS QueryMode(Protocol*, uint32_t mode, UINTN* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info);
  EFI_STATUS SetMode(Protocol*, uint32_t mode);
  EFI_STATUS Blt(Protocol*, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation,
                 UINTN sourceX, UINTN sourceY, UINTN destinationX, UINTN destinationY, UINTN width, UINTN height,
                 UINTN delta);

  Protocol protocol_{};
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE mode_{};
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION info_{};
  EFI_EDID_ACTIVE_PROTOCOL edid_{};
  /// Empty until the first Blt in a mode, which keeps power-on cheap.
  Bytes frame_;
};

}  // namespace foyer::test
