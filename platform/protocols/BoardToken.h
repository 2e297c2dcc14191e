// Bytes that the board keeps for its own use across power cycles, each under a token number.
#pragma once

#include "platform/uefi/Base.h"

enum class BoardToken : UINTN {
  ClockNotSet = 0x8230,     ///< 0xA5: the real-time clock's date and time are not set.
  DefaultsLoaded = 0x8238,  ///< 0x5A: defaults have been loaded.
  SetupEntered = 0x8300,
  /// The six bytes of the stored network address, eight token numbers apart, then the low and high byte of its check
  /// word: the sum of the six plus 1.
  NetworkAddress0 = 0x8328,
  NetworkAddressCheckLow = 0x8358,
  NetworkAddressCheckHigh = 0x8360,
};

inline constexpr UINTN NetworkAddressTokenStep = 8;
inline constexpr uint8_t ClockNotSetMark = 0xA5;
inline constexpr uint8_t DefaultsLoadedMark = 0x5A;

struct BoardTokenProtocol {
  static constexpr EFI_GUID Guid = "9851740C-22E0-440D-9090-EF2D71C251C9"_guid;
  using Self = BoardTokenProtocol;

  void* Reserved;
  EFI_STATUS (*Read)(Self* self, BoardToken token, uint8_t* value);
  EFI_STATUS (*Write)(Self* self, BoardToken token, uint8_t value);
};
