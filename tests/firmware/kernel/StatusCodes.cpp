#include "tests/firmware/kernel/StatusCodes.h"

#include <algorithm>
#include <cstdio>

#include "tests/firmware/kernel/Handles.h"

namespace foyer::test {

void StatusCodes::PowerOn() {
  Reported.clear();
  Log.clear();
  protocol_ = {Service<&StatusCodes::Report>};
  The<Handles>().Install(nullptr, protocol_);
}

size_t StatusCodes::Count(uint32_t value) const { return std::ranges::count(Reported, value, &ReportedCode::Value); }

EFI_STATUS StatusCodes::Report(uint32_t type, uint32_t value, uint32_t, const EFI_GUID*,
                               const EFI_STATUS_CODE_DATA* data) {
  if (data != nullptr && data->Type == EFI_STATUS_CODE_STRING_DATA::Guid) {
    const char* text = reinterpret_cast<const EFI_STATUS_CODE_STRING_DATA*>(data)->String;
    if (std::getenv("FOYER_LOG") != nullptr) std::fputs(text, stderr);
    Log += text;
    return EFI_SUCCESS;
  }
  Bytes payload;
  if (data != nullptr) {
    const uint8_t* first = reinterpret_cast<const uint8_t*>(data) + data->HeaderSize;
    payload.assign(first, first + data->Size);
  }
  Reported.push_back({type, value, std::move(payload)});
  return EFI_SUCCESS;
}

}  // namespace foyer::test
