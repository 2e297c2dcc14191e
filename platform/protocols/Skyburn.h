// The internet update, which the board's forms start: it asks the update server for the board's latest firmware,
// downloads it and programs it.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

struct SkyburnProtocol {
  static constexpr EFI_GUID Guid = "FC543115-38ED-4C12-A93C-9BCC42E8DDF6"_guid;

  /// Returns when nothing was programmed; otherwise the machine resets.
  EFI_STATUS (*Run)();
};

}  // namespace foyer
