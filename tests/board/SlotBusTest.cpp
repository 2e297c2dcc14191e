// Board slot numbers to the PCI bus behind them, through the board's PCI data.
#include <gmock/gmock.h>

#include "board/hdddozer/SlotBus.h"
#include "reference/board/chips/ChipBus.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

using reference::AddressSpace;
using reference::PciExpressAddress;

/// Bridges at 0:28.0 and 0:28.4, which have buses 3 and 5 behind them; 0:28.2 has none yet.
class Bridges final : public reference::Chip {
 public:
  Bridges() { EXPECT_EQ(reference::AttachChip(*this), EFI_SUCCESS); }
  ~Bridges() { reference::DetachChip(*this); }
  Bridges(const Bridges&) = delete;
  Bridges& operator=(const Bridges&) = delete;

  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    if (space != AddressSpace::Memory || width != 1) return false;
    for (const auto& [function, bus] : {std::pair{0, 3}, {2, 0}, {4, 5}}) {
      if (address != PciExpressAddress(0, 28, static_cast<uint8_t>(function), 0x19)) continue;
      ++Reads;
      value = static_cast<uint32_t>(bus);
      return true;
    }
    return false;
  }
  bool Write(AddressSpace, uint64_t, size_t, uint32_t) override { return false; }
  int Reads = 0;
};

struct Slot {
  uint8_t Number;
  uint8_t Function;
  uint8_t Device = 28;
};

/// Some bytes of the firmware build's own, then the table: its header record and one record for each slot.
Bytes PciData(std::initializer_list<Slot> slots, size_t cut = 0) {
  Bytes data = {0x24, 0x50, 0x43, 0x49, 0x7, 0x7};  // a false start of the signature
  const size_t table = data.size();
  data.resize(table + sizeof(BoardPciRecord) * (1 + slots.size()));
  std::memcpy(&data[table], BoardPciRecord::Signature, 8);
  size_t at = table + sizeof(BoardPciRecord);
  for (const Slot& slot : slots) {
    BoardPciRecord record = {};
    record.Slot = slot.Number;
    record.BridgeDevice = slot.Device;
    record.BridgeFunction = slot.Function;
    std::memcpy(&data[at], &record, sizeof(record));
    at += sizeof(record);
  }
  data.resize(data.size() - cut);
  return data;
}

/// The bus, or the error in its place.
std::pair<EFI_STATUS, int> Find(Machine& pc, uint8_t slot) {
  std::pair<EFI_STATUS, int> found = {EFI_NOT_STARTED, -1};
  pc.Run([&] {
    const Result<uint8_t> bus = FindSlotBusNumber(slot);
    found = {bus.Status(), bus ? *bus : -1};
  });
  return found;
}

constexpr std::pair<EFI_STATUS, int> Bus(int bus) { return {EFI_SUCCESS, bus}; }

TEST(SlotBus, FindsTheBusBehindTheSlotsBridge) {
  Machine pc;
  pc.StartBoard();
  pc.Volume.PutFreeform(BoardPciDataFileGuid, BoardPciDataSectionGuid, PciData({{7, 0}, {9, 2}, {9, 4}}));
  pc.StartDriver();
  Bridges bridges;
  pc.Run(ForgetBoardPciData);
  EXPECT_EQ(Find(pc, 7), Bus(3));
  EXPECT_EQ(Find(pc, 9), Bus(5)) << "a slot whose first bridge has no bus yet";
  EXPECT_EQ(Find(pc, 8).first, EFI_NOT_FOUND);
  bridges.Reads = 0;
  EXPECT_EQ(Find(pc, 0), Bus(0));
  EXPECT_EQ(bridges.Reads, 0) << "slot 0 is the board itself";

  // The table is read once; the volume may change under it.
  pc.Volume.Hide(BoardPciDataFileGuid);
  EXPECT_EQ(Find(pc, 7), Bus(3));
}

TEST(SlotBus, FindsNothingInDataThatIsMissingOrMalformed) {
  static constexpr EFI_GUID otherSubtype = "0B0B0B0B-0000-4000-8000-000000000001"_guid;
  const std::tuple<const char*, std::function<void(test::Volume&)>, EFI_STATUS> cases[] = {
      {"no file", [](test::Volume&) {}, EFI_NOT_FOUND},
      {"empty section", [](test::Volume& v) { v.PutFreeform(BoardPciDataFileGuid, BoardPciDataSectionGuid, {}); },
       EFI_INVALID_PARAMETER},
      {"no signature",
       [](test::Volume& v) { v.PutFreeform(BoardPciDataFileGuid, BoardPciDataSectionGuid, Bytes(2000, 0x24)); },
       EFI_NOT_FOUND},
      {"other subtype", [](test::Volume& v) { v.PutFreeform(BoardPciDataFileGuid, otherSubtype, PciData({{7, 0}})); },
       EFI_NOT_FOUND},
      {"record cut short",
       [](test::Volume& v) { v.PutFreeform(BoardPciDataFileGuid, BoardPciDataSectionGuid, PciData({{7, 0}}, 1)); },
       EFI_NOT_FOUND},
      // Function 8 of device 27 has the address of 0:28.0, which has a bus.
      {"a bridge that is no PCI function",
       [](test::Volume& v) { v.PutFreeform(BoardPciDataFileGuid, BoardPciDataSectionGuid, PciData({{7, 8, 27}})); },
       EFI_NOT_FOUND},
  };
  for (const auto& [name, put, status] : cases) {
    Machine pc;
    pc.StartBoard();
    pc.Volume.Hide(BoardPciDataFileGuid);
    put(pc.Volume);
    pc.StartDriver();
    Bridges bridges;
    pc.Run(ForgetBoardPciData);
    EXPECT_EQ(Find(pc, 7).first, status) << name;
  }
}

}  // namespace
}  // namespace foyer::test
