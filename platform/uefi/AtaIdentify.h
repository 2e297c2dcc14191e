// What an ATA drive says about itself.
#pragma once

#include <string_view>

#include "platform/uefi/Base.h"

/// A text field: padded with blanks, and with the two characters of each word swapped.
template <size_t Length>
struct AtaText {
  char Swapped[Length];

  constexpr char operator[](size_t index) const { return Swapped[index ^ 1]; }

  constexpr void Set(std::string_view text) {
    for (size_t i = 0; i < Length; ++i) Swapped[i ^ 1] = i < text.size() ? text[i] : ' ';
  }
};

struct AtaIdentifyData {
  /// Bit 15 set: a packet device, such as an optical drive.
  uint16_t GeneralConfiguration;
  uint8_t Reserved1[18];
  AtaText<20> SerialNumber;
  uint8_t Reserved2[14];
  AtaText<40> Model;
  uint8_t Reserved3[418];
};
static_assert(sizeof(AtaIdentifyData) == 512 && offsetof(AtaIdentifyData, Model) == 54);
