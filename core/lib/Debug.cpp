#include "core/lib/Debug.h"

#include <cstddef>

#include "core/lib/Services.h"
#include "platform/uefi/StatusCode.h"

namespace foyer {
namespace {

constexpr uint32_t DebugCodeValue = 0x03000000;
constexpr size_t DebugTextSize = 2008;
constexpr std::string_view OverflowNotice = "... DEBUG BUFFER OVERFLOW!!!\n";

// The status-code service reads the record of a message by these offsets.
static_assert(offsetof(EFI_STATUS_CODE_STRING_DATA, StringType) == 20);
static_assert(offsetof(EFI_STATUS_CODE_STRING_DATA, String) == 24);

constinit EFI_STATUS_CODE_PROTOCOL* gStatusCodes = nullptr;

}  // namespace

EFI_STATUS ReportStatusCodeEx(StatusCodeType type, uint32_t value, const void* data) {
  if (gStatusCodes == nullptr) gStatusCodes = TRY(RequireProtocol<EFI_STATUS_CODE_PROTOCOL>());
  return gStatusCodes->ReportStatusCode(std::to_underlying(type), value, 0, nullptr,
                                        static_cast<const EFI_STATUS_CODE_DATA*>(data));
}

void DebugVPrint(std::string_view format, PrintArguments arguments) {
  char text[DebugTextSize];
  if (AsciiVSPrint(text, format, arguments) == DebugTextSize - 1) {
    StrCpy(std::span(text).last(OverflowNotice.size() + 1), OverflowNotice);
  }
  constexpr uint16_t HeaderSize = sizeof(EFI_STATUS_CODE_DATA);
  const EFI_STATUS_CODE_STRING_DATA record{{HeaderSize, HeaderSize, EFI_STATUS_CODE_STRING_DATA::Guid}, 0, text};
  ReportStatusCodeEx(StatusCodeType::Debug, DebugCodeValue, &record);
}

EFI_STATUS ReportIfFailed(EFI_STATUS status, const char* file, int line) {
  if (Failed(status)) DebugPrint("ASSERT in %s on %i: %s\n", file, line, "!EFI_ERROR(Status)");
  return status;
}

}  // namespace foyer
