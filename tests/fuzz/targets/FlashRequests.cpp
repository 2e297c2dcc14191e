// The flash requests that an operating system leaves in variables for the next boot, and the platform's hand-off
// blocks that say whether this boot is a recovery.
#include "update/flash/FlashRequests.h"

#include <cstdlib>

#include "core/lib/ByteReader.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"

namespace foyer::test {
namespace {

constexpr const char16_t* RequestVariables[] = {u"KlmSBUtility", u"FlashEntireROM", u"MeReFlash", u"SelRomFile"};

/// The path that the characters make, as the request's writer means it: up to the first NUL.
std::u16string ExpectedPath(ByteSpan characters) {
  std::u16string path(characters.size() / sizeof(char16_t), u'\0');
  std::memcpy(path.data(), characters.data(), path.size() * sizeof(char16_t));
  return path.substr(0, path.find(u'\0'));
}

void CheckPath(std::u16string_view path, ByteSpan characters) {
  if (path != ExpectedPath(characters)) Complain("the path is not the one that the request holds");
}

void CheckRecord(ByteSpan input) {
  auto record = Buffer::Copy(input);
  if (!record) std::abort();
  const auto request = ParseFlashRequest(std::move(*record));
  if (!request) return;
  const ByteSpan characters = input.subspan(sizeof(FlashRequestHeader));
  if (request->Path.empty()) Complain("a request without a path");
  CheckPath(request->Path.View(), characters);
  if (request->Flags != (input[1] | input[2] << 8)) Complain("the flags are not the record's");
  if (!SameBytes(request->Record, input)) Complain("the record was not kept as it was");
}

/// The input is both a `KlmSBUtility` record and the path of `SelRomFile`. On firmware without a flash service or a
/// volume each handler refuses its request, and must delete it.
FUZZ_TARGET(FlashRequests, input) {
  Machine& pc = SharedFirmware();
  CheckRecord(input);
  if (const auto path = FlashRequestPath(input)) CheckPath(path->View(), input);
  // A variable is never empty.
  if (input.empty()) return;

  const Census before = pc.TakeCensus();
  pc.Nvram.Set(u"KlmSBUtility", FlashUpdateVariableGuid, {input.begin(), input.end()});
  KlmSBUtilityHandler();
  pc.Nvram.Set(u"MeReFlash", FlashUpdateVariableGuid, {std::to_underlying(MeReflashStep::MeUpdate)});
  pc.Nvram.Set(u"SelRomFile", FlashUpdateVariableGuid, {input.begin(), input.end()});
  MeUpdateHandler();
  if (pc.TakeCensus() != before) Complain("a request leaked");
  for (const char16_t* name : RequestVariables) {
    if (pc.Nvram.Has(name, FlashUpdateVariableGuid)) Complain("a request that was refused stayed");
    pc.Nvram.Remove(name, FlashUpdateVariableGuid);
  }
  pc.Nvram.Writes.clear();
}

/// Whether the record at `at` lies wholly in the list.
bool Holds(ByteSpan list, size_t at, size_t size) { return at <= list.size() && size <= list.size() - at; }

FUZZ_TARGET(RecoveryHobs, input) {
  // A copy of exactly the input's size, so that a read past it is caught.
  const Bytes list(input.begin(), input.end());
  const RecoveryBootInfo boot = ParseHobList(list);

  // What the records say, walked as the platform lays them out.
  const auto firstLength = ReadAt<EFI_HOB_GENERIC_HEADER>(list).ValueOr().HobLength;
  bool imageListed = false;
  for (size_t at = 0; Holds(list, at, sizeof(EFI_HOB_GENERIC_HEADER));) {
    const auto header = *ReadAt<EFI_HOB_GENERIC_HEADER>(list, at);
    if (header.HobType == EFI_HOB_TYPE_END_OF_HOB_LIST || header.HobLength < sizeof(header)) break;
    if (header.HobType == EFI_HOB_TYPE_GUID_EXTENSION && header.HobLength >= sizeof(RecoveryImageHob) &&
        Holds(list, at, sizeof(RecoveryImageHob))) {
      const auto hob = *ReadAt<RecoveryImageHob>(list, at);
      if (hob.Header.Name == RecoveryImageHob::Guid && reinterpret_cast<void*>(hob.ImageAddress) == boot.Image) {
        imageListed = true;
      }
    }
    at += header.HobLength;
  }
  if (boot.Image != nullptr && !imageListed) Complain("a recovery image that no record of the list names");
  if (boot.BootMode != 0 && firstLength < offsetof(EFI_HOB_HANDOFF_INFO_TABLE, BootMode) + sizeof(uint32_t)) {
    Complain("a boot mode from outside the hand-off record");
  }
}

}  // namespace
}  // namespace foyer::test
