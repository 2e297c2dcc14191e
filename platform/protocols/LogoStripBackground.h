// What the screen showed under the logo strip, so that it can be put back before an operating system starts.
#pragma once

#include "platform/uefi/Base.h"

struct LogoStripBackground {
  static constexpr EFI_GUID Guid = "6E99D063-745E-448F-85BC-9043AA6E7A37"_guid;

  /// Graphics Output Blt pixels, row after row.
  uint32_t* Pixels;
  uint64_t X;
  uint64_t Y;
  uint64_t Width;
  uint64_t Height;
};
static_assert(sizeof(LogoStripBackground) == 40);
