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
  /// The other download servers that the network settings offer the internet update: the maker's own, and the one
  /// for China. The maker's web server answers at the update server's address. Host names fit 40 bytes.
  const char* MakerDownloadHost = "files.board.example";
  uint32_t MakerDownloadAddress = 0x6602000A;  // host 102
  const char* WebServerHost = "www.board.example";
  const char* ChinaDownloadHost = "cn.board.example";
  uint32_t ChinaDownloadAddress = 0x6702000A;  // host 103
};

extern const BoardSettings gBoardSettings;

}  // namespace foyer
