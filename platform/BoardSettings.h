// What differs from one board to the next. A board links its own definition of `gBoardSettings`.
#pragma once

#include <cstdint>

namespace foyer {

struct BoardSettings {
  /// Base of the memory-mapped PCI Express configuration window.
  uint64_t PciExpressBase = 0x60000000;
  /// Base of the chipset's ACPI I/O registers; the power-management timer lies 8 bytes above it.
  uint16_t AcpiIoBase = 0x400;
  /// The key of the password encoding. Stored passwords stay valid only between builds that agree on it.
  uint16_t PasswordMultiplier = 0x6D2B;

  /// The update server, which answers the model query and names the nearest download server. Addresses are IPv4,
  /// first octet in the low byte.
  const char* UpdateServerHost = "support.board.example";
  uint32_t UpdateServerAddress = 0x6402000A;  // host 100 of the emulator's user network
  /// The download server to use when the update server names none.
  const char* FallbackDownloadHost = "download.board.example";
  const char* FallbackDownloadPrefix = "/downloadsite";
  uint32_t FallbackDownloadAddress = 0x6502000A;  // its host 101
};

extern const BoardSettings gBoardSettings;

}  // namespace foyer
