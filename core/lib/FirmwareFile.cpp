#include "core/lib/FirmwareFile.h"

#include "core/lib/ByteReader.h"
#include "core/lib/Services.h"

namespace foyer {
namespace {

using Volume = EFI_FIRMWARE_VOLUME2_PROTOCOL;

Result<Buffer> ReadSection(Volume& volume, const EFI_GUID& file, uint8_t sectionType, size_t instance) {
  void* data = nullptr;
  UINTN size = 0;
  uint32_t authentication = 0;
  TRY(volume.ReadSection(&volume, &file, sectionType, instance, &data, &size, &authentication));
  return Buffer::Adopt(static_cast<uint8_t*>(data), size);
}

template <typename Read>
Result<Buffer> FromAnyVolume(Read read) {
  EFI_STATUS status = EFI_NOT_FOUND;
  for (EFI_HANDLE handle : TRY(LocateHandles(Volume::Guid))) {
    auto* volume = HandleProtocol<Volume>(handle);
    if (volume == nullptr) continue;
    Result<Buffer> data = read(*volume);
    if (data) return data;
    if (data.Status() != EFI_NOT_FOUND) status = data.Status();
  }
  return status;
}

}  // namespace

Result<Buffer> ReadFirmwareSection(const EFI_GUID& file, uint8_t sectionType, size_t instance) {
  return FromAnyVolume([&](Volume& volume) { return ReadSection(volume, file, sectionType, instance); });
}

Result<Buffer> ReadFreeformSection(Volume& volume, const EFI_GUID& file, const EFI_GUID& subtype) {
  for (size_t instance = 0;; ++instance) {
    Buffer section = TRY(ReadSection(volume, file, EFI_SECTION_FREEFORM_SUBTYPE_GUID, instance));
    // A section too short to hold a subtype is passed over, not read past its end.
    if (const auto tag = ReadAt<EFI_GUID>(section); !tag || *tag != subtype) continue;
    section.Truncate(CopyBytes(section, section.Span().subspan(sizeof(EFI_GUID))));
    return section;
  }
}

Result<Buffer> ReadFreeformSection(const EFI_GUID& file, const EFI_GUID& subtype) {
  return FromAnyVolume([&](Volume& volume) { return ReadFreeformSection(volume, file, subtype); });
}

}  // namespace foyer
