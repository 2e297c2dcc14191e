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

EFI_STATUS StatusCodes::Report(uint32_t type, uint32_t value, uint32_t, const EFI_GUID*, const EFI_STATUS_CODE_DATA* data) {
  Bytes payload;
  if (data != nullptr) {
    const uint8_t* first = reinterpret_cast<const uint8_t*>(data) + data->HeaderSize;
    payload.assign(first, first + data->Size);
  }
  if (type == EFI_DEBUG_CODE) {
    const std::string text(payload.begin(), std::ranges::find(payload, 0));
    if (std::getenv("FOYER_LOG") != nullptr) std::fputs(text.c_str(), stderr);
    Log += text;
  }
  Reported.push_back({type, value, std::move(payload)});
  return EFI_SUCCESS;
}

}  // namespace foyer::test
