#include "reference/board/chips/Peripherals.h"

#include "board/boardscope/Spd.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "reference/board/chips/ChipBus.h"

namespace foyer::reference {
namespace {

// The processor's SMBus controllers, in its uncore's configuration space. Its window is the chipset's.
constexpr uint64_t UncoreWindowRegister = PciExpressAddress(0, 5, 0, 0x90);
constexpr uint64_t UncoreStrapRegister = PciExpressAddress(0, 0x1E, 3, 0x9C);
constexpr uint32_t SecondControllerOwnDevice = 1u << 29;
constexpr uint32_t StatusError = 1u << 29;
constexpr uint32_t CommandStart = 1u << 31;
constexpr uint32_t SelectSpd = 0xAC000000;
constexpr uint32_t SelectPageDevice = 0x6C000000;

struct SmbusPort {
  uint64_t Base;
  uint8_t Controller;
};
constexpr SmbusPort SmbusPorts[] = {{PciExpressAddress(0, 0x13, 0, 0x180), 0},
                                    {PciExpressAddress(0, 0x16, 0, 0x180), 1}};

// The on-board HD Audio controller and the two LAN controllers, with their register windows.
constexpr uint64_t AudioConfig = PciExpressAddress(0, 0x1B, 0, 0);
constexpr uint32_t AudioBase = 0xFEB80000;
constexpr uint64_t Lan2Config = PciExpressAddress(0, 0x19, 0, 0);
constexpr uint32_t Lan2Base = 0xFEB00000;
constexpr uint64_t Lan1BridgeConfig = PciExpressAddress(0, 0x1C, 7, 0);
constexpr uint8_t Lan1Bus = 0x40;
constexpr uint64_t Lan1Config = PciExpressAddress(Lan1Bus, 0, 0, 0);
constexpr uint32_t Lan1Base = 0xFEA00000;
constexpr uint32_t WindowSize = 0x10000;

constexpr uint16_t SuperIoIndex = 0x2E;
constexpr uint16_t SuperIoData = 0x2F;
/// The configuration ports below offset 256. Of them, the model answers only the management-engine interface's status
/// register, which QEMU's machine does not have; every other address goes on to the machine.
constexpr uint16_t PciAddressPort = 0xCF8;
constexpr uint16_t PciDataPort = 0xCFC;
constexpr uint32_t MeStatusAddress = 0x8000B040;

constinit PeripheralState gState;

/// A DDR4 SPD image with the timing bytes of one JEDEC speed and, optionally, two XMP profiles.
struct ModuleTimings {
  uint8_t Maker;
  uint8_t Density;
  uint8_t Organization;
  uint8_t CycleTime;
  uint8_t CycleFine;
  uint8_t Latency;
  uint8_t LatencyFine;
  uint16_t ActiveToPrecharge;
  bool Xmp;
};

constexpr SpdImage MakeSpd(const ModuleTimings& t) {
  SpdImage spd = {};
  spd[BytesUsed] = 0x23;  // 384 bytes used, 512 in all
  spd[SpdRevision] = 0x11;
  spd[DramType] = 0x0C;    // DDR4
  spd[ModuleType] = 0x02;  // unbuffered DIMM
  spd[DensityAndBanks] = t.Density;
  spd[ModuleOrganization] = t.Organization;
  spd[BusWidth] = 0x03;  // 64-bit bus
  spd[MinimumCycleTime] = t.CycleTime;
  spd[FineCycleTime] = t.CycleFine;
  for (const size_t at : {MinimumCasLatency, MinimumRasToCas, MinimumRowPrecharge}) spd[at] = t.Latency;
  for (const size_t at : {FineCasLatency, FineRasToCas, FineRowPrecharge}) spd[at] = t.LatencyFine;
  spd[ActiveToPrechargeHigh] = static_cast<uint8_t>(t.ActiveToPrecharge >> 8);
  spd[ActiveToPrechargeLow] = static_cast<uint8_t>(t.ActiveToPrecharge);
  spd[ModuleMakerBank] = 0x01;
  spd[ModuleMaker] = t.Maker;
  if (t.Xmp) {
    spd[XmpSignature0] = XmpMagic[0];
    spd[XmpSignature1] = XmpMagic[1];
    spd[XmpProfilesEnabled] = 0x03;
    spd[XmpRevisionByte] = 0x20;
    // DDR4-3200 16-18-18-38 and DDR4-2666 15-15-15-35.
    spd[XmpCycleTime] = 5;
    spd[XmpCasLatency] = 80;
    spd[XmpRasToCas] = spd[XmpRowPrecharge] = 90;
    spd[XmpActiveToPrechargeLow] = 190;
    spd[XmpProfileStride + XmpCycleTime] = 6;
    spd[XmpProfileStride + XmpCasLatency] = spd[XmpProfileStride + XmpRasToCas] =
        spd[XmpProfileStride + XmpRowPrecharge] = 90;
    spd[XmpProfileStride + XmpActiveToPrechargeLow] = 210;
  }
  return spd;
}

/// 8 GB of one rank of x8 8 Gb dies at DDR4-2133 14-14-14-36.
constexpr SpdImage KitModule = MakeSpd({.Maker = 0x98,
                                        .Density = 0x45,
                                        .Organization = 0x01,
                                        .CycleTime = 8,
                                        .CycleFine = 0xC2,
                                        .Latency = 105,
                                        .LatencyFine = 0,
                                        .ActiveToPrecharge = 264,
                                        .Xmp = true});
/// 16 GB of two ranks at DDR4-2400 17-17-17-39.
constexpr SpdImage OtherModule = MakeSpd({.Maker = 0xCE,
                                          .Density = 0x45,
                                          .Organization = 0x09,
                                          .CycleTime = 7,
                                          .CycleFine = 0xD6,
                                          .Latency = 113,
                                          .LatencyFine = 36,
                                          .ActiveToPrecharge = 256,
                                          .Xmp = false});

class SmbusController {
 public:
  uint32_t Status() const { return status_; }

  void Command(uint8_t controller, uint32_t control, uint32_t command) {
    if ((command & CommandStart) == 0) return;
    const uint8_t select = (command >> 24) & 0x07;
    if (control == SelectPageDevice) {
      page_ = select & 1;
      status_ = 0;
      return;
    }
    const SpdImage* module = control == SelectSpd ? gState.Memory.Slots[controller][select] : nullptr;
    status_ = module != nullptr ? (*module)[page_ * 256 + ((command >> 16) & 0xFF)] : StatusError;
  }

 private:
  uint32_t status_ = 0;
  uint8_t page_ = 0;
};

/// Answers for the configuration space of one function from a short list of registers; the rest read 0.
struct ConfigRegister {
  uint16_t Offset;
  uint32_t Value;
};

bool ReadFrom(std::span<const ConfigRegister> registers, uint64_t config, uint64_t address, size_t width,
              uint32_t& value) {
  if (address < config || address >= config + 0x1000) return false;
  const auto offset = static_cast<uint16_t>(address - config);
  value = 0;
  for (const ConfigRegister& r : registers) {
    if (offset >= r.Offset && offset < r.Offset + 4) {
      value = r.Value >> (8 * (offset - r.Offset));
      if (width < 4) value &= (1u << (8 * width)) - 1;
    }
  }
  return true;
}

constexpr ConfigRegister AudioRegisters[] = {{0x00, 0x8D208086}, {0x08, 0x04030005}, {0x10, AudioBase}};
constexpr ConfigRegister Lan2Registers[] = {{0x00, 0x15A18086}, {0x08, 0x02000005}, {0x10, Lan2Base}};
constexpr ConfigRegister Lan1BridgeRegisters[] = {
    {0x00, 0x8D1E8086}, {0x08, 0x060400D5}, {0x18, uint32_t{Lan1Bus} << 16 | uint32_t{Lan1Bus} << 8}};
constexpr ConfigRegister Lan1Registers[] = {{0x00, 0x10A1168C}, {0x08, 0x02000010}, {0x10, Lan1Base}};

uint8_t SpeedBits(uint16_t speed) {
  switch (speed) {
    case 10: return 0x08;
    case 100: return 0x48;
    case 1000: return 0x88;
    default: return 0;
  }
}

class PeripheralChips final : public Chip {
 public:
  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    if (space == AddressSpace::Port) return ReadPort(address, value);
    if (address == UncoreWindowRegister && width == 4) {
      value = static_cast<uint32_t>(PciExpressBase);
      return true;
    }
    if (address == UncoreStrapRegister && width == 4) {
      value = SecondControllerOwnDevice;
      return true;
    }
    for (size_t n = 0; n < std::size(SmbusPorts); ++n) {
      const uint64_t base = SmbusPorts[n].Base;
      if (address == base) {
        value = smbus_[n].Status();
        return true;
      }
      if (address == base + 4 || address == base + 8) {
        value = address == base + 4 ? 0 : control_[n];
        return true;
      }
    }
    if (ReadFrom(AudioRegisters, AudioConfig, address, width, value) ||
        ReadFrom(Lan2Registers, Lan2Config, address, width, value) ||
        ReadFrom(Lan1BridgeRegisters, Lan1BridgeConfig, address, width, value) ||
        ReadFrom(Lan1Registers, Lan1Config, address, width, value)) {
      return true;
    }
    if (address >= AudioBase && address < AudioBase + WindowSize) {
      value = address == AudioBase + 0x64 ? codecResponse_ : 0;
      return true;
    }
    if (address >= Lan2Base && address < Lan2Base + WindowSize) {
      value = address == Lan2Base + 0x08 && gState.Lan2Speed != 0 ? 0x02u | (SpeedBits(gState.Lan2Speed) & 0xC0) : 0;
      return true;
    }
    if (address >= Lan1Base && address < Lan1Base + WindowSize) {
      if (address == Lan1Base + 0x140C)
        value = lan1Awake_ ? 1 : 0;
      else if (address == Lan1Base + 0x1414)
        value = lan1Asked_ ? uint32_t{SpeedBits(gState.Lan1Speed)} << 8 : 0;
      else
        value = 0;
      return true;
    }
    return false;
  }

  bool Write(AddressSpace space, uint64_t address, size_t, uint32_t value) override {
    if (space == AddressSpace::Port) return WritePort(address, value);
    for (size_t n = 0; n < std::size(SmbusPorts); ++n) {
      const uint64_t base = SmbusPorts[n].Base;
      if (address == base + 8) {
        control_[n] = value;
        return true;
      }
      if (address == base + 4) {
        smbus_[n].Command(SmbusPorts[n].Controller, control_[n], value);
        return true;
      }
    }
    if (address >= AudioConfig && address < AudioConfig + 0x1000) return true;
    if (address == AudioBase + 0x60) {
      verb_ = value;
      return true;
    }
    if (address == AudioBase + 0x68) {
      const uint32_t node = (verb_ >> 20) & 0xFF;
      const bool pinSense = ((verb_ >> 8) & 0xFFF) == 0xF09 && node >= 0x14 && node < 0x14 + 32;
      codecResponse_ = pinSense && (gState.PluggedPins >> (node - 0x14) & 1) != 0 ? 0x80000000 : 0;
      return true;
    }
    if (address == Lan1Base + 0x140C) {
      lan1Awake_ = value == 1;
      return true;
    }
    if (address == Lan1Base + 0x1414) {
      lan1Asked_ = value == 0x00F10000;
      return true;
    }
    return address >= AudioBase && address < AudioBase + WindowSize;
  }

 private:
  /// The super-I/O's configuration ports, opened by writing 0x87 twice to the index port.
  bool ReadPort(uint64_t port, uint32_t& value) {
    if (port == PciDataPort && (pciAddress_ & ~3u) == MeStatusAddress) {
      value = gState.MeInterfaceStatus;
      return true;
    }
    if (port != SuperIoData && port != SuperIoIndex) return false;
    value = 0xFF;
    if (port == SuperIoData && superIoOpen_) {
      if (superIoIndex_ == 0x20)
        value = 0xC5;
      else if (superIoIndex_ == 0x21)
        value = 0x62;
      else if (superIoIndex_ == 0x30)
        value = (gState.SuperIoDevices >> superIoDevice_ & 1) != 0 ? 1 : 0;
    }
    return true;
  }

  bool WritePort(uint64_t port, uint32_t value) {
    if (port == PciAddressPort) {
      pciAddress_ = value;
      return false;
    }
    if (port == SuperIoIndex) {
      if (value == 0x87) {
        superIoOpen_ = superIoKey_;
        superIoKey_ = true;
      } else if (value == 0xAA) {
        superIoOpen_ = superIoKey_ = false;
      } else {
        superIoIndex_ = static_cast<uint8_t>(value);
      }
      return true;
    }
    if (port != SuperIoData) return false;
    if (superIoOpen_ && superIoIndex_ == 0x07) superIoDevice_ = static_cast<uint8_t>(value & 0x0F);
    return true;
  }

  SmbusController smbus_[2];
  uint32_t control_[2] = {};
  uint32_t verb_ = 0;
  uint32_t codecResponse_ = 0;
  bool lan1Awake_ = false;
  bool lan1Asked_ = false;
  bool superIoKey_ = false;
  bool superIoOpen_ = false;
  uint8_t superIoIndex_ = 0;
  uint8_t superIoDevice_ = 0;
  uint32_t pciAddress_ = 0;
};

constinit PeripheralChips gChips;

constexpr EFI_GUID SuperIoStatusGuid = "5820DE98-FC8E-4B0B-A4B9-0A940D162A7E"_guid;

}  // namespace

PeripheralState& Peripherals() { return gState; }
const SpdImage& XmpModule() { return KitModule; }
const SpdImage& PlainModule() { return OtherModule; }

EFI_STATUS StartPeripheralChips() {
  gState.Memory.Slots[0][0] = &KitModule;
  gState.Memory.Slots[0][4] = &OtherModule;
  gState.Memory.Slots[1][0] = &KitModule;
  // Line-out in the rear panel and the front headphone jack hold plugs.
  gState.PluggedPins = 1u << (0x14 - 0x14) | 1u << (0x1B - 0x14);
  gState.Lan2Speed = 1000;
  // The first serial port and the PS/2 keyboard.
  gState.SuperIoDevices = 0x0001 | 0x0400;
  return AttachChip(gChips);
}

EFI_STATUS PublishSuperIoStatus() {
  auto* bus = TRY(RequireProtocol<ChipBusProtocol>());
  const auto out = [bus](uint16_t port, uint8_t value) { bus->Write(AddressSpace::Port, port, 1, value); };
  // The bits of the status variable are the chip's logical device numbers.
  uint16_t status = 0;
  out(SuperIoIndex, 0x87);
  out(SuperIoIndex, 0x87);
  for (uint8_t device = 0; device < 16; ++device) {
    out(SuperIoIndex, 0x07);
    out(SuperIoData, device);
    out(SuperIoIndex, 0x30);
    if ((bus->Read(AddressSpace::Port, SuperIoData, 1) & 1) != 0) status |= static_cast<uint16_t>(1u << device);
  }
  out(SuperIoIndex, 0xAA);
  return WriteVariable(u"SIO_DEV_STATUS_VAR", SuperIoStatusGuid, VolatileBoot, BytesOf(status));
}

}  // namespace foyer::reference
