// Firmware image files as a disk would hand them over, and the firmware volume that such an image carries.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/lib/Services.h"
#include "platform/protocols/BoardIdentity.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"
#include "update/flash/ImageFile.h"
#include "update/flash/MemoryFvb.h"

namespace foyer::test {
namespace {

constexpr BoardIdentityRecord Identity = {
    .Tag = {'$', 'F', 'Z', 'B', 'R', 'D', '$', '$'}, .Identity = {'F', 'Z'}, .MajorVersion = 1, .MinorVersion = 4};

/// The input's first two bytes lengthen the file past 16 MiB; the rest lands both at its end, where a trailer goes,
/// and at the top of the identity window, with the board's tag in front of it.
Bytes FileFrom(ByteSpan input) {
  const size_t extra = input.size() >= 2 ? (input[0] | input[1] << 8) : 0;
  const ByteSpan rest = input.size() >= 2 ? input.subspan(2) : input;
  Bytes file(RomSize - 0x800 + extra, 0xFF);
  const size_t tail = std::min(rest.size(), file.size());
  std::memcpy(file.data() + file.size() - tail, rest.data(), tail);
  const size_t at = std::min<size_t>(HighestIdentityOffset, file.size() - sizeof(Identity.Tag));
  std::memcpy(file.data() + at, Identity.Tag, sizeof(Identity.Tag));
  return file;
}

FUZZ_TARGET(FlashImageFiles, input) {
  Machine& pc = SharedFirmware();
  static const bool installed = [] { return Succeeded(InstallProtocol(Identity).Status()); }();
  if (!installed) std::abort();
  Bytes file = FileFrom(input);
  const Census before = pc.TakeCensus();
  if (const auto rom = StripImageTrailer(file)) {
    if (rom->data() < file.data() || rom->data() + rom->size() > file.data() + file.size()) std::abort();
    static_cast<void>(ValidateFirmwareImage(*rom, VersionGate::Closed));
    if (const auto versions = FindFirmwareIdInImage(IdentitySearchBase(*rom))) {
      static_cast<void>(FormatImageVersion(u"\\R5308.ROM", versions->Version));
    }
  }
  if (pc.TakeCensus() != before) std::abort();
}

FUZZ_TARGET(MemoryVolume, input) {
  Machine& pc = SharedFirmware();
  const auto capacity = std::exchange(pc.Pool.Capacity, 8 << 20);
  const Census before = pc.TakeCensus();
  if (auto volume = MakeMemoryFvb(input)) {
    const EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL& blocks = (*volume)->Protocol;
    uint8_t buffer[64];
    for (EFI_LBA lba = 0; lba <= (*volume)->Blocks.size() && lba < 64; ++lba) {
      UINTN size = 0;
      UINTN count = 0;
      static_cast<void>(blocks.GetBlockSize(&blocks, lba, &size, &count));
      UINTN asked = sizeof(buffer);
      static_cast<void>(blocks.Read(&blocks, lba, size > 8 ? size - 8 : 0, &asked, buffer));
      if (asked > sizeof(buffer)) std::abort();
    }
  }
  pc.Pool.Capacity = capacity;
  if (pc.TakeCensus() != before) std::abort();
}

}  // namespace
}  // namespace foyer::test
