// The SATA ports: the disk on each, as the board's disk collector describes it.
#include "board/boardscope/BoardscopeItems.h"
#include "board/hdddozer/SlotBus.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "platform/protocols/SataDiskInfo.h"

namespace foyer {
namespace {

constexpr uint8_t TwoDeviceBits = 0x03;

/// Parameter 1: bit 47 alone above bit 46 drops the port when bit 46 is set; bit 31 alone above bit 30 asks the GPIO
/// named by bits 16-23 for the level of bit 30.
bool PassesPortPresenceTest(uint64_t port) {
  // Bits 47-63 read as one number equal 1 only when bit 47 is set and all above it are clear. The
  // next test does the same from bit 31, so any bit set from 32 up turns its GPIO check off. A
  // port value of 0x80150000 passes when GPIO 0x15 reads 0.
  if (Bits(port, 47, 17) == 1 && Bit(port, 46)) return false;
  if (Bits(port, 31, 33) == 1)
    return ReadGpioPresence(static_cast<uint8_t>(Bits(port, 16, 8))) == (Bit(port, 30) ? 1 : 0);
  return true;
}

/// Parameter 3: bit 63 with bit 62 drops the port; bit 47 alone above bit 42 asks the GPIO of bits 32-39.
bool PassesRowPresenceTest(uint64_t test) {
  // Unlike the test of a PCI slot, the wanted level is in bit 42, and any bit set above 47 keeps
  // the GPIO from being asked, so that the port passes.
  if (Bit(test, 63) && Bit(test, 62)) return false;
  if (Bits(test, 47, 17) == 1)
    return ReadGpioPresence(static_cast<uint8_t>(Bits(test, 32, 8))) == (Bit(test, 42) ? 1 : 0);
  return true;
}

// The service is looked up once and then kept. A failed lookup is not kept, so the next call tries
// again.
SataDiskInfoProtocol* DiskService() {
  static constinit SataDiskInfoProtocol* service = nullptr;
  if (service == nullptr) service = LocateProtocol<SataDiskInfoProtocol>();
  return service;
}

/// One text of the collector's about a disk; freed once shown.
using DiskTextOf = EFI_STATUS (*)(SataDiskData* disk, CHAR8** text);

struct DiskText {
  // A getter that is null or fails leaves the text empty. The pointer is adopted only after
  // success, so whatever a failing getter left in it is never freed.
  explicit DiskText(DiskTextOf read, SataDiskData* disk) {
    CHAR8* made = nullptr;
    if (read != nullptr && !Failed(read(disk, &made))) text = AsciiString::Adopt(made);
  }
  AsciiString text;
};

// Reads the record through its head, which must therefore be what the pointer leads to. The disk
// must not be null.
bool HasNoSize(const SataDiskData* disk) { return reinterpret_cast<const SataDiskRecordHead*>(disk)->SizeUnknown != 0; }

}  // namespace

// Leaves first_ and second_ for Draw, and Present for the image and the offsets. The low byte of
// parameter 1 selects the drive, and its bits 8-15 go to FindDisk together with the low two bytes
// of parameter 0.
EFI_STATUS BoardscopeSataPort::Initialize(BoardscopePage&) {
  SataDiskInfoProtocol* disks = DiskService();
  if (disks == nullptr) return EFI_NOT_FOUND;
  const uint64_t controller = Parameters[0];
  const uint64_t port = Parameters[1];
  const auto bus = FindSlotBusNumber(static_cast<uint8_t>(Bits(controller, 16, 8)));
  if (!bus) return bus.Status();
  // A port dropped by its presence tests is no error: Initialize succeeds with Present unset and
  // no disk looked for.
  if (!PassesPortPresenceTest(port) || !PassesRowPresenceTest(Parameters[3])) return EFI_SUCCESS;
  auto drive = static_cast<uint8_t>(port);
  twoDevices_ = (drive & TwoDeviceBits) == TwoDeviceBits;
  // Both low bits set stand for a pair and are not part of the drive number: 0x07 looks for drive
  // 4 and then drive 5.
  if (twoDevices_) drive &= ~TwoDeviceBits;
  const auto find = [&](uint8_t selector, SataDiskData** disk) {
    return disks->FindDisk(disks->Count, disks->List, *bus, static_cast<uint8_t>(Bits(controller, 8, 8)),
                           static_cast<uint8_t>(controller), static_cast<uint8_t>(Bits(port, 8, 8)), selector, disk);
  };
  const EFI_STATUS status = disks->FindDisk != nullptr ? find(drive, &first_) : EFI_UNSUPPORTED;
  if (Failed(status)) {
    // Draw takes a null pointer for an absent disk, so nothing that a failed FindDisk may have
    // written is kept.
    first_ = nullptr;
    return status;
  }
  Present = true;
  // A missing second device does not fail the port; the status stays that of the first.
  if (twoDevices_ && Failed(find(static_cast<uint8_t>(drive + 1), &second_))) second_ = nullptr;
  return status;
}

EFI_STATUS BoardscopeSataPort::Draw() {
  SataDiskInfoProtocol* disks = DiskService();
  BoardscopeInfoLines lines;
  String label = LabelText();
  const String empty = HiiGetString(Str::BoardscopeSataEmpty);
  // Picks a getter of the service by member pointer. It dereferences disks, so it may be called
  // only in the branches that have tested it for null.
  const auto text = [&](DiskTextOf SataDiskInfoProtocol::* slot, SataDiskData* disk) {
    return DiskText(disks->*slot, disk).text;
  };
  using P = SataDiskInfoProtocol;
  // Both lines are written even if a device is missing, with the empty text in its place. The
  // blank after "Slave:" makes both roles seven characters long, so the models line up.
  if (disks != nullptr && twoDevices_) {
    if (first_ != nullptr || second_ != nullptr) ShowImage();
    const auto deviceLine = [&](SataDiskData* disk, std::u16string_view role) {
      if (disk == nullptr) return FormatInfoLine(u"%s %s%s", label, role, empty);
      const AsciiString model = text(&P::GetModel, disk), serial = text(&P::GetSerialNumber, disk);
      const AsciiString udma = text(&P::GetUdmaMode, disk);
      // The size is neither asked for nor shown when the record marks it as unknown.
      if (HasNoSize(disk)) return FormatInfoLine(u"%s %s%a, SN:%a, UDMA:%a", label, role, model, serial, udma);
      return FormatInfoLine(u"%s %s%a, SN:%a, Size:%a, UDMA:%a", label, role, model, serial, text(&P::GetSize, disk),
                            udma);
    };
    lines[0] = deviceLine(first_, u"Master:");
    label = BlankLike(label);
    lines[1] = deviceLine(second_, u"Slave: ");
  } else if (disks != nullptr && first_ != nullptr) {
    ShowImage();
    lines[0] = FormatInfoLine(u"%s %a, SN:%a", label, text(&P::GetModel, first_), text(&P::GetSerialNumber, first_));
    label = BlankLike(label);
    const AsciiString udma = text(&P::GetUdmaMode, first_), speed = text(&P::GetMaximumSpeed, first_);
    lines[1] = HasNoSize(first_) ? FormatInfoLine(u"%s Max. UDMA:%a, Max. Speed:%a", label, udma, speed)
                                 : FormatInfoLine(u"%s Size:%a, Max. UDMA:%a, Max. Speed:%a", label,
                                                  text(&P::GetSize, first_), udma, speed);
    // This line has a fixed indent instead of the blanked label.
    lines[2] = FormatInfoLine(u"         S.M.A.R.T:%a", text(&P::GetSmartState, first_));
  } else if (InBoardscopeTextPass()) {
    SetHot(false);
  } else {
    lines[0] = FormatInfoLine(u"%s %s", label, empty);
  }
  FinishDraw(lines);
  return EFI_SUCCESS;
}

// The offsets are in parameter 2 here, as parameter 1 holds the port, and they count only once
// Initialize has found a disk.
void BoardscopeSataPort::SetPosition(Point position) {
  UiControl::SetPosition(Present ? OffsetPosition(Parameters[2], position) : position);
}

void BoardscopeSataPort::SetDimensions(Extent size) {
  UiControl::SetDimensions(Present ? OffsetDimensions(Parameters[2], size) : size);
}

}  // namespace foyer
