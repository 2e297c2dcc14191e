// Status codes and debug output, both sent to the platform's status-code service.
#pragma once

#include "core/lib/Print.h"

namespace foyer {

enum class StatusCodeType : uint32_t { Progress = 1, Debug = 3, Error = 0x80000002 };

/// Answers the locate status when the platform has no status-code service.
EFI_STATUS ReportStatusCodeEx(StatusCodeType type, uint32_t value, const void* data = nullptr);

void DebugVPrint(std::string_view format, PrintArguments arguments);

template <typename... Arguments>
void DebugPrint(std::string_view format, const Arguments&... arguments) {
  DebugVPrint(format, {PrintArgument(arguments)...});
}

/// Logs the failure of a call that ought to succeed, with the place of the call, and passes the status on.
EFI_STATUS ReportIfFailed(EFI_STATUS status, const char* file = __builtin_FILE(), int line = __builtin_LINE());

}  // namespace foyer
