#include "browser/data/SetupData.h"

#include "core/lib/ByteReader.h"
#include "core/lib/FirmwareFile.h"
#include "core/lib/Services.h"
#include "platform/uefi/LoadedImage.h"

namespace foyer {
namespace {

constexpr EFI_STATUS Damaged = EFI_VOLUME_CORRUPTED;

Result<ByteReader> ReaderAt(ByteSpan stored, size_t offset) {
  ByteReader in(stored, Damaged);
  TRY(in.Seek(offset));
  return in;
}

/// Reads a count and that many offsets, and gives `take` a reader at each, counted from `base`.
template <typename Take>
EFI_STATUS ForEachListed(ByteSpan stored, size_t list, size_t base, const Take& take) {
  ByteReader offsets = TRY(ReaderAt(stored, list));
  for (uint32_t left = TRY(offsets.Read<uint32_t>()); left > 0; --left) {
    TRY(take(TRY(ReaderAt(stored, base + TRY(offsets.Read<uint32_t>())))));
  }
  return EFI_SUCCESS;
}

template <size_t Length>
bool IsTerminated(const CHAR16 (&field)[Length]) {
  return FieldText(field).size() < Length;
}

class SetupDataReader {
 public:
  SetupDataReader(ByteSpan stored, const SetupDataHeader& header) : stored_(stored), header_(header) {}

  Result<SetupData> Read() {
    TRY(ReadList(header_.GuidListOffset, header_.GuidListOffset, &SetupDataReader::ReadGuid));
    TRY(ReadList(header_.VariableListOffset, header_.VariableListOffset, &SetupDataReader::ReadVariable));
    TRY(ReadList(header_.SpecialControlListOffset, header_.SpecialControlListOffset, &SetupDataReader::ReadSpecial));
    TRY(ReadList(header_.PageListOffset, 0, &SetupDataReader::ReadPage));
    TRY(ReadFormSetSizes());
    data_.FirstControl = TRY(ReadControl(TRY(ReaderAt(stored_, header_.ControlAreaOffset))));
    if (!PageLinksHold()) return Damaged;
    return std::move(data_);
  }

 private:
  EFI_STATUS ReadList(size_t list, size_t base, EFI_STATUS (SetupDataReader::*read)(ByteReader)) {
    return ForEachListed(stored_, list, base, [&](ByteReader in) { return (this->*read)(in); });
  }

  EFI_STATUS ReadGuid(ByteReader in) { return data_.Lists.AddGuid(TRY(in.Read<GuidRecord>())).Status(); }

  EFI_STATUS ReadVariable(ByteReader in) {
    VariableRecord variable = TRY(in.Read<VariableRecord>());
    if (!IsTerminated(variable.Name)) return Damaged;
    variable.HiiHandle = nullptr;
    return data_.Lists.AddVariable(variable).Status();
  }

  EFI_STATUS ReadSpecial(ByteReader in) {
    const auto special = TRY(in.Read<SpecialControlRecord>());
    return IsTerminated(special.Text) ? data_.SpecialControls.Append(special) : Damaged;
  }

  EFI_STATUS ReadPage(ByteReader in) {
    PageHead head = TRY(in.Read<PageHead>());
    if (head.GuidIndex >= data_.Lists.GuidCount() || head.PageId != data_.Lists.PageCount()) return Damaged;
    head.HiiHandle = nullptr;
    Vector<ControlRecord*> controls;
    TRY(ForEachListed(stored_, in.Position(), header_.ControlAreaOffset,
                      [&](ByteReader control) -> EFI_STATUS { return controls.Append(TRY(ReadControl(control))); }));
    return data_.Lists.AddPage(head, controls).Status();
  }

  Result<ControlRecord*> ReadControl(ByteReader in) {
    constexpr uint16_t TypeBits = 0x0FFF;
    ControlRecord head = TRY(in.Read<ControlRecord>());
    head.HiiHandle = nullptr;
    head.Type = ControlType(std::to_underlying(head.Type) & TypeBits);
    return data_.Lists.AddControl(head, TRY(in.Take(head.Size() - sizeof(head))));
  }

  EFI_STATUS ReadFormSetSizes() {
    if (header_.SpecialControlListOffset < header_.FormSetSizeTableOffset) return Damaged;
    ByteReader in = TRY(ReaderAt(stored_, header_.FormSetSizeTableOffset));
    while (in.Position() + sizeof(FormSetSizeEntry) <= header_.SpecialControlListOffset) {
      TRY(data_.FormSetSizes.Append(TRY(in.Read<FormSetSizeEntry>())));
    }
    return EFI_SUCCESS;
  }

  bool PageLinksHold() const {
    const size_t count = data_.Lists.PageCount();
    for (const PageRecord* page : data_.Lists.Pages()) {
      if (page->ParentPageId >= count) return false;
      for (const ControlRecord* control : page->Controls) {
        if (control->PageId >= count || (control->DestPageId >= count && control->DestPageId != NoPage)) return false;
      }
    }
    return count > 0;
  }

  ByteSpan stored_;
  SetupDataHeader header_;
  SetupData data_;
};

}  // namespace

constinit SetupData gSetupData{};

Result<Buffer> LocateSetupDataSection(EFI_HANDLE image) {
  const auto* loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(image);
  if (loaded == nullptr) return EFI_UNSUPPORTED;
  auto* volume = HandleProtocol<EFI_FIRMWARE_VOLUME2_PROTOCOL>(loaded->DeviceHandle);
  if (volume == nullptr) return EFI_UNSUPPORTED;

  // A path too short to name a file is refused, not read past its end.
  const EFI_DEVICE_PATH_PROTOCOL* node = loaded->FilePath;
  if (node == nullptr || node->Length < sizeof(*node) + sizeof(EFI_GUID)) return EFI_NOT_FOUND;
  return ReadFreeformSection(*volume, *reinterpret_cast<const EFI_GUID*>(node + 1), SetupDataSectionGuid);
}

EFI_STATUS SetSetupDataPointers(ByteSpan stored) {
  const auto header = TRY(ByteReader(stored, Damaged).Read<SetupDataHeader>());
  gSetupData = TRY(SetupDataReader(stored, header).Read());
  return EFI_SUCCESS;
}

void ReleaseSetupData() { gSetupData = {}; }

}  // namespace foyer
