// `Key####` options as NVRAM holds them, where any program that may write variables can put them, beside the boot
// options that they name.
#include "core/boot/HotKeys.h"
#include "core/lib/ByteReader.h"
#include "core/lib/LoadOption.h"
#include "core/lib/Services.h"
#include "platform/uefi/SimpleTextInputEx.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"

namespace foyer::test {
namespace {

/// Several spellings of one number, so that the loader must pick one.
constexpr const char16_t* Names[] = {u"Key0000", u"Key0001",  u"kEY0001",  u"Key00fF", u"KEY00FF",
                                     u"Key000G", u"Boot0000", u"Boot0001", u"Boot00FF"};

uint32_t Crc32(ByteSpan bytes) {
  uint32_t crc = 0;
  gBootServices->CalculateCrc32(bytes.data(), bytes.size(), &crc);
  return crc;
}

/// The CRC of the boot option that a `Key####` value names, or 0 when there is no such option.
uint32_t TargetCrc(const Machine& pc, ByteSpan key) {
  const auto header = ReadAt<KeyOptionHeader>(key);
  if (!header) return 0;
  const OptionVariableName name(OptionKind::Boot, header->BootOption);
  const StoredVariable* target = pc.Nvram.Find(name.Text, EFI_GLOBAL_VARIABLE);
  return target != nullptr ? Crc32(target->Data) : 0;
}

/// A byte of flags, then records of {u8 variable, u16 size, that many bytes}, the variables counted along `Names`. With
/// the flags' lowest bit, each `Key####` is made to carry the CRC of the option that it names.
FUZZ_TARGET(KeyOptions, input) {
  Machine& pc = SharedFirmware();
  const size_t blocks = pc.Pool.BlocksInUse();
  ByteReader in(input);
  const uint8_t flags = in.Read<uint8_t>().ValueOr();
  while (true) {
    const auto which = in.Read<uint8_t>();
    const auto size = in.Read<uint16_t>();
    if (!which || !size) break;
    const ByteSpan value = in.Take(std::min<size_t>(*size, in.Remaining())).ValueOr();
    pc.Nvram.Set(Names[*which % std::size(Names)], EFI_GLOBAL_VARIABLE, {value.begin(), value.end()});
  }
  if ((flags & 1) != 0) {
    for (const char16_t* name : Names) {
      const StoredVariable* key = pc.Nvram.Find(name, EFI_GLOBAL_VARIABLE);
      if (key == nullptr || std::u16string_view(name).starts_with(u"Boot")) continue;
      Bytes value = key->Data;
      WriteAt(value, offsetof(KeyOptionHeader, BootOptionCrc), TargetCrc(pc, value));
      pc.Nvram.Set(name, EFI_GLOBAL_VARIABLE, value);
    }
  }

  for (const char16_t* name : Names) {
    const StoredVariable* key = pc.Nvram.Find(name, EFI_GLOBAL_VARIABLE);
    if (key == nullptr) continue;
    const auto option = ParseKeyOption(key->Data);
    if (!option) continue;
    const auto header = ReadAt<KeyOptionHeader>(key->Data);
    if (!header || option->BootOption != header->BootOption) Complain("a key option for another boot option");
    const uint32_t crc = TargetCrc(pc, key->Data);
    if (crc == 0 || crc != header->BootOptionCrc) Complain("a key option whose boot option has changed");
    if ((option->Key.ShiftState & EFI_SHIFT_STATE_VALID) == 0) Complain("a key option without a shift state");
  }
  ReloadKeyOptions();

  for (const char16_t* name : Names) pc.Nvram.Remove(name, EFI_GLOBAL_VARIABLE);
  ReloadKeyOptions();
  pc.Nvram.Writes.clear();
  if (pc.Pool.BlocksInUse() != blocks) Complain("loading the key options leaked");
}

}  // namespace
}  // namespace foyer::test
