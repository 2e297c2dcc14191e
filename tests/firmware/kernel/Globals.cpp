#include "tests/firmware/kernel/Globals.h"

#include "tests/firmware/Common.h"

extern "C" uint8_t FirmwareGlobalsStart[], FirmwareGlobalsEnd[];

namespace foyer::test {
namespace {

/// The range holds the sanitizer's red zones, which memcpy would refuse to touch.
void CopyUnchecked(void* destination, const void* source, size_t size) {
  asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(size) : : "memory");
}

const Bytes Pristine = [] {
  Bytes copy(FirmwareGlobalsEnd - FirmwareGlobalsStart);
  CopyUnchecked(copy.data(), FirmwareGlobalsStart, copy.size());
  return copy;
}();

}  // namespace

void RestoreFirmwareGlobals() { CopyUnchecked(FirmwareGlobalsStart, Pristine.data(), Pristine.size()); }

}  // namespace foyer::test
