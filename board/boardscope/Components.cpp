// The ports and parts of the board: zoom areas, labels, the display connector, USB ports, audio jacks, the processor,
// the super-I/O's devices and the LAN ports.
#include <algorithm>

#include "board/boardscope/BoardscopeItems.h"
#include "board/boardscope/BoardscopePage.h"
#include "board/boardscope/PciNames.h"
#include "board/hdddozer/SlotBus.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/Hardware.h"
#include "platform/protocols/CpuInfo.h"
#include "platform/protocols/UsbDriverData.h"
#include "platform/uefi/LegacyBios.h"

namespace foyer {
namespace {

/// Where an open panel dims the board, from the board picture's edges.
constexpr int ZoomLeft = 97;
constexpr int ZoomTop = 5;
constexpr int ZoomNarrower = 185;
constexpr int ZoomLower = 116;

hardware::PciFunction LocatedFunction(uint64_t location) {
  const uint8_t bus = FindSlotBusNumber(static_cast<uint8_t>(Bits(location, 16, 8))).ValueOr(0);
  return {bus, static_cast<uint8_t>(Bits(location, 8, 8)), static_cast<uint8_t>(location)};
}

/// Whether a slot's bus is known; an item behind an unknown one never touches its device.
bool HasSlotBus(uint64_t location) { return FindSlotBusNumber(static_cast<uint8_t>(Bits(location, 16, 8))).Ok(); }

/// A memory base that no device decodes.
bool IsUnassigned(uint32_t base) { return base == 0 || base == 0xFFFFFF00 || base == 0xFFFF0000; }

}  // namespace

// Zoom areas.

EFI_STATUS BoardscopeZoomArea::Initialize(BoardscopePage& page) {
  board_ = page.PictureArea();
  if (!InBoardscopeTextPass() && Image != nullptr) imageLayer_ = LoadItemImage(*Image, {}).ValueOr();
  const Extent picture = imageLayer_ ? imageLayer_->Bounds().Size() : Extent{};
  const Point origin = {board_.X + (board_.Width - picture.Width) / 2, board_.Y + (board_.Height - picture.Height) / 2};
  if (imageLayer_) imageLayer_->Position = origin;
  page.SetPanelOrigin(static_cast<BoardscopePanel>(OpenedPanel()), origin);
  return EFI_SUCCESS;
}

EFI_STATUS BoardscopeZoomArea::HandleAction(ActionRecord& action) {
  const bool open = Panel != 0;
  if (open) {
    if (!action.IsKey() && !action.IsMouse()) return EFI_UNSUPPORTED;
    const UiActionCode code = action.Code();
    if (code != ActionMouseClick && code != ActionEscape) return EFI_UNSUPPORTED;
    Panel = 0;
    return EFI_SUCCESS;
  }
  const EFI_STATUS status = HitTest(action);
  if (status == EFI_SUCCESS && IsHot() && action.IsMouse() && action.Code() == ActionMouseClick) {
    SetHot(false);
    Panel = OpenedPanel();
    return EFI_SUCCESS;
  }
  if (IsHot() && action.KeyCode() == ActionEnter) {
    SetHot(false);
    Panel = OpenedPanel();
    return EFI_SUCCESS;
  }
  return status;
}

EFI_STATUS BoardscopeZoomArea::Draw() {
  if (Panel != 0) {
    CreateZoomBuffer({board_.X + ZoomLeft, board_.Y + ZoomTop, board_.Width - ZoomNarrower, board_.Height - ZoomLower},
                     backdrop_);
    if (imageLayer_) BringLayerToTop(*imageLayer_);
    return EFI_SUCCESS;
  }
  BoardscopeInfoLines lines;
  lines[0] = FormatInfoLine(u"%s %s", LabelText(), HiiGetString(Str::BoardscopeClickToEnlarge));
  FinishDraw(lines);
  return EFI_SUCCESS;
}

// Component labels.

EFI_STATUS BoardscopeComponentLabel::Initialize(BoardscopePage&) {
  const String text = LabelText();
  std::u16string_view rest = text;
  const auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
  for (String& line : lines_) {
    if (rest.empty()) break;
    const size_t end = std::min(rest.size(), static_cast<size_t>(std::ranges::find_if(rest, isBreak) - rest.begin()));
    line = FormatInfoLine(u"%s", rest.substr(0, end));
    rest.remove_prefix(end);
    while (!rest.empty() && isBreak(rest.front())) rest.remove_prefix(1);
  }
  return EFI_SUCCESS;
}

EFI_STATUS BoardscopeComponentLabel::Draw() {
  FinishDraw(lines_);
  return EFI_SUCCESS;
}

// The display connector.

namespace {

/// The video BIOS's call that answers which connectors have a monitor, one bit of CX for each.
constexpr uint8_t VideoInterrupt = 0x10;
constexpr uint16_t ConnectedDisplaysCall = 0x5F64;
constexpr uint8_t ConnectedDisplaysQuery = 2;
constexpr uint16_t ConnectorBits[] = {0x0100, 0x0400, 0x2000, 0x4000};
/// A display controller of this subclass drives no connector of the board.
constexpr uint8_t OtherDisplaySubclass = 0x80;

bool HasMonitor(uint64_t connector) {
  auto* bios = LocateProtocol<EFI_LEGACY_BIOS_PROTOCOL>();
  const hardware::PciFunction controller = {static_cast<uint8_t>(Bits(connector, 16, 8)),
                                            static_cast<uint8_t>(Bits(connector, 8, 8)),
                                            static_cast<uint8_t>(connector)};
  if (bios == nullptr || bios->Int86 == nullptr || controller.Read<uint32_t>(0) == 0xFFFFFFFF ||
      controller.Read<uint8_t>(0x0A) == OtherDisplaySubclass) {
    return false;
  }
  const uint64_t kind = Bits(connector, 24, 8);
  if (kind >= std::size(ConnectorBits)) return false;
  EFI_IA32_REGISTER_SET registers = {};
  registers.EAX = ConnectedDisplaysCall;
  registers.EBX = ConnectedDisplaysQuery << 8;
  bios->Int86(bios, VideoInterrupt, &registers);
  return (registers.ECX & ConnectorBits[kind]) != 0;
}

}  // namespace

EFI_STATUS BoardscopeVgaPort::Initialize(BoardscopePage&) {
  Present = HasMonitor(Parameters[0]);
  return Present ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS BoardscopeVgaPort::Draw() {
  if (Present) ShowImage();
  BoardscopeInfoLines lines;
  lines[0] = FormatInfoLine(u"%s %s", LabelText(),
                            HiiGetString(Present ? Str::BoardscopeConnected : Str::BoardscopeDisconnected));
  FinishDraw(lines);
  return EFI_SUCCESS;
}

// USB ports.

namespace {

constexpr unsigned MaximumHubWalk = UsbDriverTable::DeviceCount;

constinit UsbDriverTable* gUsbTable = nullptr;

const UsbDeviceEntry* ParentOf(const UsbDriverTable& table, const UsbDeviceEntry& child) {
  if (child.ParentAddress < 0) return nullptr;
  for (size_t n = UsbDriverTable::FirstDevice; n <= UsbDriverTable::DeviceCount; ++n) {
    const UsbDeviceEntry& entry = table.Devices[n];
    if (entry.Address == static_cast<uint8_t>(child.ParentAddress)) return &entry;
  }
  return nullptr;
}

/// How many hubs sit between the device and its root port.
unsigned IsUsbDeviceBelowPort(const UsbDriverTable& table, const UsbDeviceEntry& entry) {
  unsigned hubs = 0;
  const UsbDeviceEntry* at = &entry;
  while (hubs < MaximumHubWalk) {
    at = ParentOf(table, *at);
    if (at == nullptr) break;
    ++hubs;
  }
  return hubs;
}

/// The port at root level that the device hangs from: the root port of the hub on it, or with `onRootHub` the port
/// of that hub through which the walk came. 0 when the walk meets no such hub.
uint8_t RootLevelPort(const UsbDriverTable& table, const UsbDeviceEntry& entry, bool onRootHub) {
  const UsbDeviceEntry* through = &entry;
  const UsbDeviceEntry* parent = ParentOf(table, entry);
  for (unsigned step = 0; parent != nullptr && step < MaximumHubWalk; ++step) {
    if (parent->ParentAddress < 0) return onRootHub ? through->ParentPort : parent->ParentPort;
    through = parent;
    parent = ParentOf(table, *parent);
  }
  return 0;
}

bool HasControllerAt(const UsbDriverTable& table, uint8_t index, uint16_t location) {
  if (table.HostControllers == nullptr) return false;
  for (uint8_t n = 0; n < table.HostControllerCount; ++n) {
    const UsbHostControllerRecord* controller = table.HostControllers[n];
    if (controller != nullptr && controller->Index == index) return controller->PciLocation == location;
  }
  return false;
}

std::u16string_view UsbTypeName(uint8_t type) {
  constexpr std::u16string_view Names[] = {u"",         u"Keyboard",  u"Mouse", u"HUB", u"Mass Storage",
                                           u"Security", u"USB Device"};
  return type < std::size(Names) ? Names[type] : u"";
}

}  // namespace

EFI_STATUS BoardscopeUsbPort::Initialize(BoardscopePage&) {
  if (gUsbTable == nullptr) {
    const auto* usb = LocateProtocol<UsbDriverDataProtocol>();
    if (usb == nullptr || usb->Table == nullptr) return EFI_NOT_FOUND;
    gUsbTable = usb->Table;
  }
  PollCountdown = PollInterval;
  TRY(FindSlotBusNumber(static_cast<uint8_t>(Bits(Parameters[0], 24, 8))));
  return FindDevice() ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

bool BoardscopeUsbPort::IsUsbDeviceOnPort(uint64_t port) {
  if (gUsbTable == nullptr) return false;
  const UsbDriverTable& table = *gUsbTable;
  const auto bus = FindSlotBusNumber(static_cast<uint8_t>(Bits(port, 24, 8)));
  if (!bus) return false;
  const auto location = static_cast<uint16_t>(*bus << 8 | Bits(port, 16, 8));
  const bool checksRoot = Bits(port, 32, 32) != 0;
  bool found = false;
  uint8_t best = 0xFF;
  for (size_t n = UsbDriverTable::FirstDevice; n <= UsbDriverTable::DeviceCount; ++n) {
    const UsbDeviceEntry& entry = table.Devices[n];
    if ((entry.Flags & UsbDeviceEntry::InUse) == 0) continue;
    if (!HasControllerAt(table, entry.HostController, location)) continue;
    if (entry.ParentPort != Bits(port, 0, 5) && entry.ParentPort != Bits(port, 5, 5)) continue;
    if (IsUsbDeviceBelowPort(table, entry) != Bits(port, 10, 4)) continue;
    if (checksRoot) {
      const uint8_t root = RootLevelPort(table, entry, Bit(port, 63));
      if (root != Bits(port, 32, 5) && root != Bits(port, 37, 5)) continue;
    }
    found = true;
    if (entry.Kind < best) {
      const bool hid = entry.Kind == UsbDeviceEntry::KindHid || entry.Kind == UsbDeviceEntry::KindBoot;
      vendorId_ = entry.VendorId;
      deviceType_ = hid ? entry.DeviceType : entry.Kind;
      productName_ = entry.ProductName;
      productLength_ = std::ranges::find(entry.ProductName, '\0') - std::begin(entry.ProductName);
      best = deviceType_;
    }
  }
  return found;
}

EFI_STATUS BoardscopeUsbPort::HandleAction(ActionRecord& action) {
  if (!action.IsTimer()) return HitTest(action);
  if (!PollDue(action)) return EFI_UNSUPPORTED;
  const bool present = FindDevice();
  return std::exchange(Present, present) != present ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS BoardscopeUsbPort::Draw() {
  BoardscopeInfoLines lines;
  const String label = LabelText();
  if (Present) {
    ShowImage();
    lines[0] = FormatInfoLine(u"%s %s %s", label, GetUsbVendorName(vendorId_), UsbTypeName(deviceType_));
    if (productName_ != nullptr) lines[1] = FormatInfoLine(u"  %a", std::string_view(productName_, productLength_));
  } else {
    lines[0] = FormatInfoLine(u"%s %s", label, HiiGetString(Str::BoardscopeUsbEmpty));
  }
  FinishDraw(lines);
  return EFI_SUCCESS;
}

// Audio jacks.

namespace {

constexpr hardware::PciFunction OnBoardAudio{0, 27, 0};
constexpr uint16_t CommandRegister = 0x04;
constexpr uint16_t MemorySpaceAndBusMaster = 0x06;
constexpr uint32_t ImmediateCommand = 0x60;
constexpr uint32_t ImmediateResponse = 0x64;
constexpr uint32_t ImmediateStatus = 0x68;
constexpr uint32_t StartAndClearValid = 3;
constexpr uint32_t PresenceDetected = 0x80000000;
constexpr uint32_t CodecStallUs = 1000;

}  // namespace

EFI_STATUS BoardscopeAudioJack::Initialize(BoardscopePage&) {
  PollCountdown = PollInterval;
  if (!HasSlotBus(Parameters[0])) return EFI_SUCCESS;
  const uint32_t base = LocatedFunction(Parameters[0]).Read<uint32_t>(0x10) & 0xFFFFFF00;
  // An absent controller reads all ones, and its jacks stay unplugged; the on-board controller is then not switched on
  // either, since a base of 0 would have it decode over memory.
  if (IsUnassigned(base)) return EFI_SUCCESS;
  memoryBase_ = base;
  OnBoardAudio.Write<uint32_t>(0x14, 0);
  OnBoardAudio.Write<uint8_t>(
      CommandRegister, static_cast<uint8_t>(OnBoardAudio.Read<uint8_t>(CommandRegister) | MemorySpaceAndBusMaster));
  return EFI_SUCCESS;
}

bool BoardscopeAudioJack::ReadPlugged() const {
  if (memoryBase_ == 0) return false;
  const auto step = [] { gBootServices->Stall(CodecStallUs); };
  hardware::Read<uint32_t>(memoryBase_ + ImmediateCommand);
  step();
  hardware::Write<uint32_t>(memoryBase_ + ImmediateCommand, static_cast<uint32_t>(Parameters[1]));
  step();
  hardware::Write<uint32_t>(memoryBase_ + ImmediateStatus, StartAndClearValid);
  step();
  const uint32_t response = hardware::Read<uint32_t>(memoryBase_ + ImmediateResponse);
  step();
  return response == PresenceDetected;
}

EFI_STATUS BoardscopeAudioJack::HandleAction(ActionRecord& action) {
  if (!action.IsTimer()) return HitTest(action);
  if (!PollDue(action)) return EFI_UNSUPPORTED;
  const bool plugged = ReadPlugged();
  return std::exchange(plugged_, plugged) != plugged ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS BoardscopeAudioJack::Draw() {
  BoardscopeInfoLines lines;
  if (plugged_) {
    ShowImage();
    lines[0] = FormatInfoLine(u"%s %s", LabelText(), HiiGetString(Str::BoardscopeJackConnected));
  } else if (InBoardscopeTextPass()) {
    SetHot(false);
  } else {
    lines[0] = FormatInfoLine(u"%s %s", LabelText(), HiiGetString(Str::BoardscopeJackDisconnected));
  }
  FinishDraw(lines);
  return EFI_SUCCESS;
}

// The processor.

namespace {

/// The processor driver's list ends with an empty entry; a list without one is not followed beyond this.
constexpr unsigned MaximumCaches = 16;

uint32_t LastLevelCacheKb(const CpuInfoRecord& record) {
  uint32_t sum = 0;
  for (unsigned n = 0; record.Caches != nullptr && n < MaximumCaches && record.Caches[n].Present != 0; ++n) {
    if (record.Caches[n].Level == CpuCacheEntry::LastLevel) sum += record.Caches[n].SizeKb;
  }
  return sum;
}

}  // namespace

EFI_STATUS BoardscopeProcessor::Initialize(BoardscopePage&) {
  auto* cpu = LocateProtocol<CpuInfoProtocol>();
  CpuInfoRecord* record = nullptr;
  // Without the processor's driver the area shows nothing but its frame.
  if (cpu != nullptr && cpu->GetInfo != nullptr && !Failed(cpu->GetInfo(cpu, 0, &record))) record_ = record;
  Present = record_ != nullptr;
  return EFI_SUCCESS;
}

EFI_STATUS BoardscopeProcessor::Draw() {
  BoardscopeInfoLines lines;
  if (record_ != nullptr) {
    ShowImage();
    lines[0] = FormatInfoLine(u"%s %a", HiiGetString(Str::BoardscopeProcessorType), record_->Name);
    lines[1] = FormatInfoLine(u"%s %d Mhz", HiiGetString(Str::BoardscopeFrequency), record_->FrequencyMhz);
    lines[2] = FormatInfoLine(u"%s %d KB", HiiGetString(Str::BoardscopeCacheSize), LastLevelCacheKb(*record_));
  }
  FinishDraw(lines);
  return EFI_SUCCESS;
}

// Super-I/O devices.

namespace {

constexpr EFI_GUID SioStatusGuid = "5820DE98-FC8E-4B0B-A4B9-0A940D162A7E"_guid;
constexpr CHAR16 SioStatusName[] = u"SIO_DEV_STATUS_VAR";
constexpr uint16_t KeyboardBit = 0x0400;
constexpr uint16_t MouseBit = 0x4000;

struct SioDeviceKind {
  uint16_t Mask;
  Str Name;
  Str Present;
  Str Absent;
};

constexpr SioDeviceKind SioDevices[] = {
    {0x0008, Str{}, Str::BoardscopeConnected, Str::BoardscopeDisconnected},
    {0x0001, Str{}, Str::BoardscopeEnabled, Str::BoardscopeDisabled},
    {0x0002, Str{}, Str::BoardscopeEnabled, Str::BoardscopeDisabled},
    {KeyboardBit, Str::BoardscopeKeyboard, Str::BoardscopeConnected, Str::BoardscopeDisconnected},
    {MouseBit, Str::BoardscopeMouse, Str::BoardscopeConnected, Str::BoardscopeDisconnected},
    {0x0004, Str{}, Str::BoardscopeEnabled, Str::BoardscopeDisabled},
    {0, Str{}, Str::BoardscopeConnected, Str::BoardscopeDisconnected},
    {KeyboardBit | MouseBit, Str::BoardscopeKeyboardAndMouse, Str::BoardscopeConnected, Str::BoardscopeDisconnected},
};

}  // namespace

EFI_STATUS BoardscopeSioDevice::Initialize(BoardscopePage&) {
  const auto code = static_cast<uint8_t>(Parameters[0]);
  const auto mask = ReadVariable<uint16_t>(SioStatusName, SioStatusGuid);
  const uint16_t bits = mask.ValueOr(0);
  if (code >= std::size(SioDevices) || SioDevices[code].Mask == 0) return EFI_NOT_FOUND;
  const uint16_t wanted = SioDevices[code].Mask;
  Present = (bits & wanted) == wanted;
  if (Bit(Parameters[0], 63)) {
    if (code == 3 && (bits & MouseBit) != 0) Present = false;
    if (code == 4 && (bits & KeyboardBit) != 0) Present = false;
  }
  if (!Present) return EFI_NOT_FOUND;
  return mask.Status();
}

EFI_STATUS BoardscopeSioDevice::Draw() {
  const auto code = static_cast<uint8_t>(Parameters[0]);
  const SioDeviceKind& kind = SioDevices[std::min<size_t>(code, std::size(SioDevices) - 1)];
  if (Present) ShowImage();
  const String state = HiiGetString(Present ? kind.Present : kind.Absent);
  BoardscopeInfoLines lines;
  lines[0] = kind.Name == Str{} ? FormatInfoLine(u"%s %s", LabelText(), state)
                                : FormatInfoLine(u"%s %s %s", LabelText(), HiiGetString(kind.Name), state);
  FinishDraw(lines);
  return EFI_SUCCESS;
}

// LAN ports.

namespace {

enum class LanKind : uint8_t { IntegratedMac, PcieControllerA, PcieControllerB, Other };

LanKind KindOf(uint64_t parameter) {
  const uint64_t kind = parameter >> 24;
  return kind <= 2 ? static_cast<LanKind>(kind) : LanKind::Other;
}

constexpr uint8_t LinkUp = 0x01;
constexpr uint8_t Speed10 = 0x02;
constexpr uint8_t Speed100 = 0x04;
constexpr uint8_t Speed1000 = 0x08;
constexpr uint32_t LanStallUs = 1500;

uint8_t BySpeedBits(uint8_t r) {
  switch (r & 0xC0) {
    case 0x00: return 3;
    case 0x40: return 5;
    case 0x80: return 9;
    default: return r;
  }
}

}  // namespace

EFI_STATUS BoardscopeLanPort::Initialize(BoardscopePage&) {
  PollCountdown = PollInterval;
  if (!HasSlotBus(Parameters[0])) return EFI_SUCCESS;
  const hardware::PciFunction controller = LocatedFunction(Parameters[0]);
  const uint32_t base = KindOf(Parameters[0]) == LanKind::IntegratedMac ? controller.Read<uint32_t>(0x18) & 0xFFFFFF00
                                                                        : controller.Read<uint32_t>(0x10) & 0xFFFF0000;
  // An absent controller reads all ones: its port is never driven.
  if (!IsUnassigned(base)) registers_ = base;
  return EFI_SUCCESS;
}

uint8_t BoardscopeLanPort::ReadLinkState() const {
  const auto read = [this](uint32_t reg) { return hardware::Read<uint32_t>(registers_ + reg); };
  const auto write = [this](uint32_t reg, uint32_t value) { hardware::Write<uint32_t>(registers_ + reg, value); };
  switch (KindOf(Parameters[0])) {
    case LanKind::IntegratedMac: {
      uint8_t r = static_cast<uint8_t>(read(0x6C));
      if ((r & 0x02) == 0) return 0;
      if ((r & 0x04) != 0) r = 3;
      if ((r & 0x08) != 0) r = 5;
      return (r & 0x10) != 0 ? 9 : r;
    }
    case LanKind::PcieControllerA: return (read(0x362C) & (3u << 19)) == 0 ? 9 : 0;
    case LanKind::PcieControllerB: {
      if (read(0x140C) != 1) {
        write(0x140C, 0x5000);
        gBootServices->Stall(LanStallUs);
        write(0x140C, 1);
        gBootServices->Stall(LanStallUs);
      }
      write(0x1414, 0x00F10000);
      gBootServices->Stall(LanStallUs);
      const auto r = static_cast<uint8_t>(read(0x1414) >> 8);
      return (r & 0x08) == 0 ? 0 : BySpeedBits(r);
    }
    case LanKind::Other: {
      const auto r = static_cast<uint8_t>(read(0x08));
      return (r & 0x02) == 0 ? 0 : BySpeedBits(r);
    }
  }
  return 0;
}

EFI_STATUS BoardscopeLanPort::HandleAction(ActionRecord& action) {
  if (!action.IsTimer()) return HitTest(action);
  if (!PollDue(action) || registers_ == 0) return EFI_UNSUPPORTED;
  const uint8_t state = ReadLinkState();
  return std::exchange(linkState_, state) != state ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS BoardscopeLanPort::Draw() {
  BoardscopeInfoLines lines;
  const String label = LabelText();
  if ((linkState_ & LinkUp) != 0) {
    ShowImage();
    const String connected = HiiGetString(Str::BoardscopeLinkSpeed);
    if ((linkState_ & Speed1000) != 0) {
      lines[0] = FormatInfoLine(u"%s %s 1000Mbps", label, connected);
    } else if ((linkState_ & Speed100) != 0) {
      lines[0] = FormatInfoLine(u"%s %s 100Mbps", label, connected);
    } else if ((linkState_ & Speed10) != 0) {
      lines[0] = FormatInfoLine(u"%s %s 10Mbps", label, connected);
    } else {
      lines[0] = FormatInfoLine(u"");
    }
  } else {
    lines[0] = FormatInfoLine(u"%s %s", label, HiiGetString(Str::BoardscopeLanDisconnected));
  }
  FinishDraw(lines);
  return EFI_SUCCESS;
}

// The classes of the item table.

namespace {

template <typename Item>
Result<Owned<BoardscopeItem>> Made() {
  return Owned<BoardscopeItem>(TRY(Make<Item>()));
}

}  // namespace

Result<Owned<BoardscopeItem>> CreateBoardscopeItem(BoardscopeItemClass kind) {
  switch (kind) {
    case BoardscopeItemClass::ZoomArea: return Made<BoardscopeZoomArea>();
    case BoardscopeItemClass::ComponentLabel: return Made<BoardscopeComponentLabel>();
    case BoardscopeItemClass::VgaPort: return Made<BoardscopeVgaPort>();
    case BoardscopeItemClass::UsbPort: return Made<BoardscopeUsbPort>();
    case BoardscopeItemClass::AudioJack: return Made<BoardscopeAudioJack>();
    case BoardscopeItemClass::Processor: return Made<BoardscopeProcessor>();
    case BoardscopeItemClass::SioDevice: return Made<BoardscopeSioDevice>();
    case BoardscopeItemClass::LanPort: return Made<BoardscopeLanPort>();
    case BoardscopeItemClass::DimmSlot: return Made<BoardscopeDimmSlot>();
    case BoardscopeItemClass::PciSlot: return Made<BoardscopePciSlot>();
    case BoardscopeItemClass::SataPort: return Made<BoardscopeSataPort>();
    case BoardscopeItemClass::Used: break;
  }
  return EFI_INVALID_PARAMETER;
}

}  // namespace foyer
