// The fan-curve editor, which the board's setup forms start from a question's callback.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

struct FanTuningProtocol {
  static constexpr EFI_GUID Guid = "DAF5E4F9-5FF7-47A6-B17D-569EAEDB619F"_guid;

  /// Runs the editor over the setup page until the user leaves it. Only a form callback may call it, since it reads
  /// and writes the browser's pending `Setup`.
  EFI_STATUS (*RunFanTuning)();
};
static_assert(sizeof(FanTuningProtocol) == sizeof(void*));

}  // namespace foyer
