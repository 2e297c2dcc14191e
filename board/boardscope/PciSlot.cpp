// The PCI Express slots: the card in each, with a line for each of its functions.
#include <optional>

#include "board/boardscope/BoardscopeItems.h"
#include "board/boardscope/PciNames.h"
#include "board/hdddozer/SlotBus.h"
#include "core/lib/HiiString.h"
#include "platform/Hardware.h"

namespace foyer {
namespace {

constexpr uint16_t VendorDeviceRegister = 0x00;
// These three offsets overlap on purpose. The dword at 0x08 holds the revision in its low byte and
// the class in its high byte, and the word at 0x0A is its upper half, class and subclass alone, so
// a bridge can be compared with 0x0604 without masking.
constexpr uint16_t ClassRegister = 0x08;
constexpr uint16_t ClassWordRegister = 0x0A;
constexpr uint16_t HeaderTypeRegister = 0x0E;
constexpr uint16_t SubsystemRegister = 0x2C;
constexpr uint16_t CapabilityPointer = 0x34;
constexpr uint16_t SecondaryBusRegister = 0x19;
constexpr uint16_t SubordinateBusRegister = 0x1A;
constexpr uint16_t PciToPciBridge = 0x0604;
constexpr uint8_t MultiFunction = 0x80;
constexpr uint8_t PciExpressCapability = 0x10;
// Counted from the start of the capability, not from the start of configuration space.
constexpr uint16_t LinkCapabilities = 0x0C;
/// A capability list runs through the 192 bytes above the header, so a longer walk has met a loop.
constexpr unsigned MaximumCapabilities = 48;
constexpr size_t MaximumLines = 3;

/// The three dwords of one function that its line tells.
struct PciFunctionIds {
  uint32_t VendorDevice;
  uint32_t Subsystem;
  uint32_t Class;

  // A read that no function answers gives all ones. Zero is refused as well, so neither value is
  // ever shown as a card.
  bool Answers() const { return VendorDevice != 0xFFFFFFFF && VendorDevice != 0; }
};

PciFunctionIds ReadIds(const hardware::PciFunction& function) {
  return {function.Read<uint32_t>(VendorDeviceRegister), function.Read<uint32_t>(SubsystemRegister),
          function.Read<uint32_t>(ClassRegister)};
}

/// The maximum link width of the PCI Express capability of a function, if it has one.
std::optional<uint8_t> MaximumLinkWidth(const hardware::PciFunction& bridge) {
  // The pointer must lie above the 64-byte header; 0 ends the list, and 0xFF is what an absent
  // function reads as. Both are tested before the low two bits are masked off, since 0xFF would
  // otherwise become 0xFC and pass as an offset.
  uint8_t at = bridge.Read<uint8_t>(CapabilityPointer);
  for (unsigned step = 0; step < MaximumCapabilities && at >= 0x40 && at != 0xFF; ++step) {
    at &= 0xFC;
    if (bridge.Read<uint8_t>(at) == PciExpressCapability) {
      // Bits 4-9 are the maximum width, with the speed below them: 0x0103 gives 0x10, a link of 16
      // lanes.
      return static_cast<uint8_t>((bridge.Read<uint16_t>(at + LinkCapabilities) >> 4) & 0x3F);
    }
    at = bridge.Read<uint8_t>(at + 1);
  }
  return std::nullopt;
}

/// The width of the link above a bus, from the last bridge on bus 0 that leads to it.
std::optional<uint8_t> LinkWidthAbove(uint8_t bus) {
  std::optional<uint8_t> width;
  for (uint8_t device = 0; device < 32; ++device) {
    const hardware::PciFunction first{0, device, 0};
    // Functions 1 to 7 are looked at only when function 0 has the multi-function bit set.
    const uint8_t functions = (first.Read<uint8_t>(HeaderTypeRegister) & MultiFunction) != 0 ? 8 : 1;
    for (uint8_t function = 0; function < functions; ++function) {
      const hardware::PciFunction bridge{0, device, function};
      if (bridge.Read<uint16_t>(ClassWordRegister) != PciToPciBridge) continue;
      // The bridge must have the bus directly behind it, as its secondary bus; one that merely has
      // the bus somewhere in its range does not count. A subordinate number below the bus marks a
      // range that is not usable.
      if (bridge.Read<uint8_t>(SecondaryBusRegister) != bus || bridge.Read<uint8_t>(SubordinateBusRegister) < bus) {
        continue;
      }
      // A later match replaces an earlier one, even if it has no PCI Express capability and so
      // sets the width back to none.
      width = MaximumLinkWidth(bridge);
    }
  }
  return width;
}

/// Bit 63 with bit 62 drops the slot; bit 47 asks the GPIO named by bits 32-39 for the level of bit 46.
bool PassesSlotPresenceTest(uint64_t test) {
  // A test of 0 passes, so a row that needs no test can leave the parameter empty. With bits 47
  // and 46 set and 0x15 in bits 32-39, GPIO 0x15 must read 1.
  if (Bit(test, 63) && Bit(test, 62)) return false;
  if (Bit(test, 47)) return ReadGpioPresence(static_cast<uint8_t>(Bits(test, 32, 8))) == (Bit(test, 46) ? 1 : 0);
  return true;
}

}  // namespace

// X moves by bits 12-23 and Y by bits 0-11, each a signed 12-bit number. The shift up by 4 brings
// bit 11 to the sign bit of an int16_t and the shift down spreads it: 0xFFE becomes 0xFFE0, or
// -32, then -2. Offsets of 0x5FFE thus move (100, 50) to (105, 48).
Point OffsetPosition(uint64_t offsets, Point position) {
  const auto field = [&](unsigned first) {
    return static_cast<int>(static_cast<int16_t>(Bits(offsets, first, 12) << 4) >> 4);
  };
  return {position.X + field(12), position.Y + field(0)};
}

// Width grows by bits 36-47 and height by bits 24-35, signed in the same way, so one parameter
// holds all four offsets.
Extent OffsetDimensions(uint64_t offsets, Extent size) {
  const auto field = [&](unsigned first) {
    return static_cast<int>(static_cast<int16_t>(Bits(offsets, first, 12) << 4) >> 4);
  };
  return {size.Width + field(36), size.Height + field(24)};
}

// The text for an empty slot is made only outside the text pass; the error is returned in both
// cases.
EFI_STATUS BoardscopePciSlot::Initialize(BoardscopePage&) {
  const EFI_STATUS status = FindCard();
  if (Failed(status) && !InBoardscopeTextPass()) {
    lines_[0] = FormatInfoLine(u"%s %s", LabelText(), HiiGetString(Str::BoardscopePciEmpty));
  }
  return status;
}

// Parameter 0 packs the device number in bits 8-15, the slot given to FindSlotBusNumber in bits
// 16-23 and the expected link width in bits 24-31, with the presence test above them. Present
// turns true only once every check has passed.
EFI_STATUS BoardscopePciSlot::FindCard() {
  const uint64_t slot = Parameters[0];
  const uint8_t bus = TRY(FindSlotBusNumber(static_cast<uint8_t>(Bits(slot, 16, 8))));
  // An expected width of 0 skips the check. Otherwise a bridge without a width, or no bridge at
  // all, differs from any number and counts as no card.
  if (const auto expected = static_cast<uint8_t>(Bits(slot, 24, 8)); expected != 0 && LinkWidthAbove(bus) != expected) {
    return EFI_NOT_FOUND;
  }
  const hardware::PciFunction card{bus, static_cast<uint8_t>(Bits(slot, 8, 8)), 0};
  PciFunctionIds ids = ReadIds(card);
  if (!PassesSlotPresenceTest(slot) || !PassesSlotPresenceTest(Parameters[3]) || !ids.Answers()) return EFI_NOT_FOUND;
  Present = true;
  const bool multiFunction = (card.Read<uint8_t>(HeaderTypeRegister) & MultiFunction) != 0;
  String label = LabelText();
  for (uint8_t n = 0; n < MaximumLines; ++n) {
    const std::u16string_view vendor = GetPciVendorName(static_cast<uint16_t>(ids.VendorDevice));
    const String summary =
        InBoardscopeTextPass()
            ? FormatInfoLine(u"%s %s %s, ID=%08X SID=%08X Class=%08X", vendor, GetPciClassName(ids.Class),
                             GetPciKindWord(ids.Class), ids.VendorDevice, ids.Subsystem, ids.Class)
            : FormatInfoLine(u"%s %s %s", vendor, GetPciClassName(ids.Class), GetPciKindWord(ids.Class));
    // A single-function card gets one line without a function number, and the loop ends in its
    // first round.
    if (!multiFunction) {
      lines_[0] = FormatInfoLine(u"%s %s", label, summary);
      break;
    }
    lines_[n] = FormatInfoLine(u"%s Function %d %s", label, n, summary);
    // Only the first line carries the label itself; the later ones take what BlankLike makes of
    // it.
    if (n == 0) label = BlankLike(label);
    // Leaves before the IDs of function 3 are read, as no line is left for them.
    if (n + 1 == MaximumLines) break;
    ids = ReadIds({card.Bus, card.Device, static_cast<uint8_t>(n + 1)});
    if (!ids.Answers()) break;
  }
  return EFI_SUCCESS;
}

EFI_STATUS BoardscopePciSlot::Draw() {
  if (Present) ShowImage();
  FinishDraw(lines_);
  return EFI_SUCCESS;
}

// The offset applies only to a slot with a card, so Initialize has to run first for it to take
// effect.
void BoardscopePciSlot::SetPosition(Point position) {
  UiControl::SetPosition(Present ? OffsetPosition(Parameters[1], position) : position);
}

void BoardscopePciSlot::SetDimensions(Extent size) {
  UiControl::SetDimensions(Present ? OffsetDimensions(Parameters[1], size) : size);
}

}  // namespace foyer
