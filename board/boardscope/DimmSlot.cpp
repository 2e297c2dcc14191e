// The DIMM slots: each module's SPD EEPROM, read through the processor's own SMBus controllers.
#include <optional>

#include "board/boardscope/BoardscopeItems.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "platform/Hardware.h"

namespace foyer {
namespace {

constexpr hardware::PciFunction UncoreWindowDevice{0, 5, 0};
constexpr uint16_t WindowBaseRegister = 0x90;
constexpr uint32_t WindowBaseMask = 0xFC000000;
constexpr uint16_t UncoreBusRegister = 0x108;
constexpr uint8_t FirstSmbusDevice = 0x13;
constexpr uint8_t SecondSmbusDevice = 0x16;
constexpr uint8_t StrapDevice = 0x1E;
constexpr uint8_t StrapFunction = 3;
constexpr uint16_t StrapRegister = 0x9C;
constexpr uint32_t SecondControllerOwnDevice = 1u << 29;

struct SmbusRegisters {
  uint16_t Status;
  uint16_t Command;
  uint16_t Control;
};
constexpr SmbusRegisters OwnRegisters = {0x180, 0x184, 0x188};
constexpr SmbusRegisters SharedRegisters = {0x190, 0x194, 0x198};

constexpr uint32_t StatusBusy = 1u << 28;
constexpr uint32_t StatusError = 1u << 29;
constexpr uint32_t CommandStart = 1u << 31;
constexpr uint32_t SelectSpd = 0xAC000000;
constexpr uint32_t SelectPageDevice = 0x6C000000;
constexpr uint32_t SetPage1 = 0x8F000000;
constexpr uint32_t SetPage0 = 0x8E000000;
constexpr unsigned WaitPolls = 1000;

/// One SMBus controller of the processor, in the uncore's configuration window.
struct SmbusController {
  uint64_t Base;
  SmbusRegisters Registers;

  uint32_t Read(uint16_t reg) const { return hardware::Read<uint32_t>(Base + reg); }
  void Write(uint16_t reg, uint32_t value) const { hardware::Write<uint32_t>(Base + reg, value); }
};

uint64_t WindowAddress(uint64_t base, uint8_t bus, uint8_t device, uint8_t function) {
  return base + (uint64_t{bus} << 20) + (uint64_t{device} << 15) + (uint64_t{function} << 12);
}

/// Without the uncore's window device its register reads all ones, and there is no controller to drive.
std::optional<SmbusController> FindController(uint8_t slot) {
  const uint32_t windowBase = UncoreWindowDevice.Read<uint32_t>(WindowBaseRegister);
  if (windowBase == 0xFFFFFFFF) return std::nullopt;
  const uint64_t window = windowBase & WindowBaseMask;
  const auto uncoreBus = static_cast<uint8_t>(
      hardware::Read<uint32_t>(WindowAddress(window, 0, UncoreWindowDevice.Device, 0) + UncoreBusRegister) >> 8);
  const bool secondController = (slot & 0x40) != 0;
  if (!secondController) return SmbusController{WindowAddress(window, uncoreBus, FirstSmbusDevice, 0), OwnRegisters};
  const uint32_t strap =
      hardware::Read<uint32_t>(WindowAddress(window, uncoreBus, StrapDevice, StrapFunction) + StrapRegister);
  if ((strap & SecondControllerOwnDevice) != 0) {
    return SmbusController{WindowAddress(window, uncoreBus, SecondSmbusDevice, 0), OwnRegisters};
  }
  return SmbusController{WindowAddress(window, uncoreBus, FirstSmbusDevice, 0), SharedRegisters};
}

/// A controller that stays busy is not reported: the transfer's status decides.
void SmbusWaitIdle(const SmbusController& smbus) {
  for (unsigned i = 0; i < WaitPolls; ++i) {
    gBootServices->Stall(1);
    if ((smbus.Read(smbus.Registers.Status) & StatusBusy) == 0 &&
        (smbus.Read(smbus.Registers.Command) & CommandStart) == 0) {
      return;
    }
  }
}

void Issue(const SmbusController& smbus, uint16_t reg, uint32_t value) {
  smbus.Write(reg, value);
  SmbusWaitIdle(smbus);
}

/// Channels B and D answer at the upper device selects.
uint32_t DeviceSelect(uint8_t slot) {
  const uint8_t channel = slot >> 4;
  const uint8_t dimm = slot & 0x0F;
  return (channel == 0xB || channel == 0xD ? 4u : 0u) + (dimm - 1u) % 2u;
}

}  // namespace

EFI_STATUS ReadSpdByte(uint8_t slot, uint16_t offset, uint8_t& value) {
  const std::optional<SmbusController> found = FindController(slot);
  if (!found) {
    value = 0xFF;
    return EFI_DEVICE_ERROR;
  }
  const SmbusController& smbus = *found;
  const SmbusRegisters& r = smbus.Registers;
  const uint32_t select = DeviceSelect(slot) << 24;
  uint32_t status = 0;
  if (offset < 256) {
    Issue(smbus, r.Control, SelectSpd);
    Issue(smbus, r.Command, CommandStart | select | uint32_t{offset} << 16);
    status = smbus.Read(r.Status);
    Issue(smbus, r.Control, SelectSpd);
  } else {
    Issue(smbus, r.Control, SelectPageDevice);
    Issue(smbus, r.Command, SetPage1);
    Issue(smbus, r.Control, SelectSpd);
    Issue(smbus, r.Command, CommandStart | select | uint32_t(offset - 256) << 16);
    status = smbus.Read(r.Status);
    Issue(smbus, r.Control, SelectPageDevice);
    Issue(smbus, r.Command, SetPage0);
    Issue(smbus, r.Control, SelectSpd);
  }
  value = static_cast<uint8_t>(status);
  return (status & (StatusError | StatusBusy)) != 0 ? EFI_DEVICE_ERROR : EFI_SUCCESS;
}

EFI_STATUS BoardscopeDimmSlot::Initialize(BoardscopePage&) {
  const auto slot = static_cast<uint8_t>(Parameters[0]);
  std::array<uint8_t, SpdSize> spd = {};
  Present = ReadSpdByte(slot, BytesUsed, spd[BytesUsed]) != EFI_DEVICE_ERROR;
  if (Present) {
    for (uint16_t offset = 0; offset < SpdSize; ++offset) ReadSpdByte(slot, offset, spd[offset]);
    module_ = DecodeSpd(spd);
  }
  // The slot stays on the board whether or not it holds a module.
  return EFI_SUCCESS;
}

BoardscopeInfoLines DescribeDimm(std::u16string_view label, const DimmModule& module) {
  BoardscopeInfoLines lines;
  const std::u16string_view maker = DimmMakerName(module.MakerCode);
  if (module.Jedec.ClockMhz == 0) {
    lines[0] = FormatInfoLine(u"%s %s %dMB", label, maker, module.SizeMb);
    return lines;
  }
  const DdrTimings& t = module.Jedec;
  lines[0] = FormatInfoLine(u"%s %s %dMB %dMHz (DDR4-%d) %d-%d-%d-%d", label, maker, module.SizeMb, t.ClockMhz,
                            t.DataRate, t.Cl, t.Trcd, t.Trp, t.Tras);
  const String blank = BlankLike(label);
  const String profile = HiiGetString(Str::BoardscopeProfile);
  const auto xmpLine = [&](std::u16string_view format, const DdrTimings& x) {
    return FormatInfoLine(format, blank, module.XmpRevision >> 4, module.XmpRevision & 0x0F, profile, x.ClockMhz,
                          x.DataRate, x.Cl, x.Trcd, x.Trp, x.Tras);
  };
  const DdrTimings& x1 = module.XmpProfile1;
  const DdrTimings& x2 = module.XmpProfile2;
  if (x1.ClockMhz != 0) lines[1] = xmpLine(u"%s XMP%d.%d %s 1: %dMHz (DDR4-%d) %d-%d-%d-%d", x1);
  if (x2.ClockMhz != 0 && (x2.Cl | x2.Trcd | x2.Trp | x2.Tras) != 0) {
    lines[2] = xmpLine(u"%s XMP%d.%d %s 2: %dMHz (DDR4-%d) %d-%d-%d-%d", x2);
  }
  return lines;
}

EFI_STATUS BoardscopeDimmSlot::Draw() {
  BoardscopeInfoLines lines;
  if (Present) {
    lines = DescribeDimm(LabelText(), module_);
    ShowImage();
  } else if (InBoardscopeTextPass()) {
    SetHot(false);
  } else {
    lines[0] = FormatInfoLine(u"%s %s", LabelText(), HiiGetString(Str::BoardscopeDimmEmpty));
  }
  FinishDraw(lines);
  return EFI_SUCCESS;
}

}  // namespace foyer
