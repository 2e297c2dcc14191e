// The status-code service. With FOYER_LOG set in the environment, debug output is also printed as it comes.
#pragma once

#include "platform/uefi/StatusCode.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

struct ReportedCode {
  uint32_t Type;
  uint32_t Value;
  /// What followed the data header.
  Bytes Data;
};

class StatusCodes {
 public:
  std::vector<ReportedCode> Reported;
  size_t Count(uint32_t value) const;
  /// All debug output since power-on.
  std::string Log;

  // For the other parts of the firmware.
  void PowerOn();

 private:
  EFI_STATUS Report(uint32_t type, uint32_t value, uint32_t, const EFI_GUID*, const EFI_STATUS_CODE_DATA* data);

  EFI_STATUS_CODE_PROTOCOL protocol_{};
};

}  // namespace foyer::test
