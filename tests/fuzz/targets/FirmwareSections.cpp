// Sections of firmware files as another driver's firmware volume serves them, and the board's PCI data that one of
// them carries.
#include <cstdlib>
#include <vector>

#include "board/hdddozer/SlotBus.h"
#include "core/lib/ByteReader.h"
#include "core/lib/FirmwareFile.h"
#include "core/lib/Services.h"
#include "platform/BoardSettings.h"
#include "platform/Hardware.h"
#include "reference/board/chips/ChipBus.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"

namespace foyer::test {
namespace {

using Volume = EFI_FIRMWARE_VOLUME2_PROTOCOL;

constexpr EFI_GUID FuzzedFile = "5A5A5A5A-1111-4222-8333-944444444444"_guid;
constexpr EFI_GUID FuzzedSubtype = "A5A5A5A5-5555-4666-8777-988888888888"_guid;

struct Section {
  uint8_t Type;
  ByteSpan Data;
};

/// The one file of the volume, and its sections in order.
EFI_GUID gFileName;
std::vector<Section> gSections;

EFI_STATUS ReadSection(const Volume*, const EFI_GUID* name, uint8_t type, UINTN instance, void** buffer, UINTN* size,
                       uint32_t* authentication) {
  if (*name != gFileName) return EFI_NOT_FOUND;
  for (const Section& section : gSections) {
    if (section.Type != type || instance-- != 0) continue;
    if (*buffer == nullptr &&
        Failed(gBootServices->AllocatePool(EfiBootServicesData, std::max<size_t>(section.Data.size(), 1), buffer))) {
      return EFI_OUT_OF_RESOURCES;
    }
    std::memcpy(*buffer, section.Data.data(), section.Data.size());
    *size = section.Data.size();
    *authentication = 0;
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

constexpr Volume FuzzedVolume = {.ReadSection = ReadSection};

/// Serves the volume while it lives, and checks that whatever was read from it is freed.
class ServedVolume {
 public:
  explicit ServedVolume(const EFI_GUID& file) : pc_(SharedFirmware()), before_(pc_.TakeCensus()) {
    gFileName = file;
    const auto handle = InstallProtocol(FuzzedVolume);
    if (!handle) std::abort();
    handle_ = *handle;
  }
  ~ServedVolume() {
    UninstallProtocol(FuzzedVolume, handle_);
    gSections.clear();
    pc_.Volume.Reads.clear();
    if (pc_.TakeCensus() != before_) Complain("reading sections leaked");
  }
  ServedVolume(const ServedVolume&) = delete;
  ServedVolume& operator=(const ServedVolume&) = delete;

 private:
  Machine& pc_;
  Census before_;
  EFI_HANDLE handle_ = nullptr;
};

bool SameAs(const Result<Buffer>& read, const Section* expected, size_t skipped = 0) {
  if (expected == nullptr) return read.Status() == EFI_NOT_FOUND;
  return read && SameBytes(*read, expected->Data.subspan(skipped));
}

/// A byte that says which raw section to read, then the file's sections as {u8 type, u16 size, that many bytes}.
FUZZ_TARGET(FirmwareSections, input) {
  const ServedVolume served(FuzzedFile);
  ByteReader in(input);
  const size_t instance = in.Read<uint8_t>().ValueOr();
  while (true) {
    const auto type = in.Read<uint8_t>();
    const auto size = in.Read<uint16_t>();
    if (!type || !size) break;
    gSections.push_back({*type, in.Take(std::min<size_t>(*size, in.Remaining())).ValueOr()});
  }

  const Section* freeform = nullptr;
  for (const Section& section : gSections) {
    if (section.Type == EFI_SECTION_FREEFORM_SUBTYPE_GUID &&
        ReadAt<EFI_GUID>(section.Data).ValueOr() == FuzzedSubtype) {
      freeform = &section;
      break;
    }
  }
  const Section* raw = nullptr;
  for (size_t i = 0, seen = 0; i < gSections.size() && raw == nullptr; ++i) {
    if (gSections[i].Type == EFI_SECTION_RAW && seen++ == instance) raw = &gSections[i];
  }

  Volume* volume = nullptr;
  for (EFI_HANDLE handle : LocateHandles(Volume::Guid).ValueOr()) {
    if (auto* found = HandleProtocol<Volume>(handle); found != nullptr && found->ReadSection == ReadSection) {
      volume = found;
    }
  }
  if (volume == nullptr) std::abort();
  if (!SameAs(ReadFreeformSection(*volume, FuzzedFile, FuzzedSubtype), freeform, sizeof(EFI_GUID)) ||
      !SameAs(ReadFreeformSection(FuzzedFile, FuzzedSubtype), freeform, sizeof(EFI_GUID))) {
    Complain("the freeform section is not the first of its subtype");
  }
  if (!SameAs(ReadFirmwareSection(FuzzedFile, EFI_SECTION_RAW, instance), raw)) {
    Complain("the raw section is not the one asked for");
  }
}

/// The bus behind each bridge, as the board's configuration space would give it; some have none.
uint8_t BusBehind(const hardware::PciFunction& bridge) {
  return static_cast<uint8_t>(bridge.Bus * 37 + bridge.Device * 11 + bridge.Function * 3 + 1);
}

constexpr uint16_t SecondaryBusRegister = 0x19;

/// Answers the secondary-bus register of every function.
class Bridges final : public reference::Chip {
 public:
  Bridges() {
    if (LocateProtocol<reference::ChipBusProtocol>() == nullptr && Failed(reference::StartChipBus())) std::abort();
    if (Failed(reference::AttachChip(*this))) std::abort();
  }
  ~Bridges() { reference::DetachChip(*this); }
  Bridges(const Bridges&) = delete;
  Bridges& operator=(const Bridges&) = delete;

  bool Read(reference::AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    const uint64_t offset = address - gBoardSettings.PciExpressBase;
    if (space != reference::AddressSpace::Memory || width != 1 || address < gBoardSettings.PciExpressBase ||
        offset >= 256 << 20 || (offset & 0xFFF) != SecondaryBusRegister) {
      return false;
    }
    value = BusBehind({static_cast<uint8_t>(offset >> 20), static_cast<uint8_t>(offset >> 15 & 31),
                       static_cast<uint8_t>(offset >> 12 & 7)});
    return true;
  }
  bool Write(reference::AddressSpace, uint64_t, size_t, uint32_t) override { return false; }
};

/// What the board's data says of the slot: the bus behind the first of its bridges that has one.
Result<uint8_t> ExpectedBus(ByteSpan data, uint8_t slot) {
  if (slot == 0) return uint8_t{0};
  if (data.empty()) return EFI_INVALID_PARAMETER;
  const std::string_view signature = BoardPciRecord::Signature;
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  const size_t table = text.find(signature);
  if (table == text.npos) return EFI_NOT_FOUND;
  for (size_t at = table; data.size() - at >= sizeof(BoardPciRecord); at += sizeof(BoardPciRecord)) {
    const auto record = *ReadAt<BoardPciRecord>(data, at);
    if (record.Slot != slot || record.BridgeDevice >= 32 || record.BridgeFunction >= 8) continue;
    const uint8_t bus = BusBehind({record.BridgeBus, record.BridgeDevice, record.BridgeFunction});
    if (bus != 0 && bus != 0xFF) return bus;
  }
  return EFI_NOT_FOUND;
}

/// A byte with the slot to look up, then the board's PCI data.
FUZZ_TARGET(SlotBus, input) {
  static const bool hidden = [] {
    SharedFirmware().Volume.Hide(BoardPciDataFileGuid);
    return true;
  }();
  static_cast<void>(hidden);
  const uint8_t slot = input.empty() ? 0 : input[0];
  const ByteSpan data = input.empty() ? input : input.subspan(1);
  const Bytes section = Join({Pack(BoardPciDataSectionGuid), {data.begin(), data.end()}});

  const Bridges bridges;
  const ServedVolume served(BoardPciDataFileGuid);
  gSections.push_back({EFI_SECTION_FREEFORM_SUBTYPE_GUID, section});
  ForgetBoardPciData();
  const Result<uint8_t> bus = FindSlotBusNumber(slot);
  ForgetBoardPciData();
  const Result<uint8_t> expected = ExpectedBus(data, slot);
  if (bus.Status() != expected.Status() || (bus && *bus != *expected)) Complain("the slot's bus is not its bridge's");
}

}  // namespace
}  // namespace foyer::test
