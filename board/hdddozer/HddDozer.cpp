#include "board/hdddozer/HddDozer.h"

#include <array>

#include "board/bootnames/SataPorts.h"
#include "board/hdddozer/AafTable.h"
#include "board/hdddozer/SlotBus.h"
#include "board/hooks/ChipsetVariables.h"
#include "core/HookTable.h"
#include "core/Mouse.h"
#include "core/lib/ByteReader.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "core/post/Display.h"
#include "core/post/PostImage.h"
#include "core/post/PostStatus.h"
#include "core/post/TextScreen.h"
#include "platform/Hardware.h"
#include "platform/protocols/SataDiskInfo.h"
#include "platform/uefi/AcpiTable.h"
#include "strings/Tokens.h"
#include "ui/GraphicsSession.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/EditPopup.h"

namespace foyer {
namespace {

// The super-I/O chip, whose GPIO10 drives the power switch. Each register access enters and leaves its configuration
// mode; the logical device chosen stays chosen.
constexpr uint16_t SioIndexPort = 0x2E;
constexpr uint16_t SioDataPort = 0x2F;
constexpr uint8_t SioEnterKey = 0x87;
constexpr uint8_t SioExitKey = 0xAA;
constexpr uint8_t SioDeviceRegister = 0x07;
constexpr uint8_t GpioDevice = 8;
/// A clear bit is an output.
constexpr uint8_t GpioDirectionRegister = 0xF0;
constexpr uint8_t GpioLevelRegister = 0xF1;
constexpr uint8_t Gpio10 = 0x01;

void SioSelect(uint8_t index) {
  hardware::Out<uint8_t>(SioIndexPort, SioEnterKey);
  hardware::Out<uint8_t>(SioIndexPort, SioEnterKey);
  hardware::Out<uint8_t>(SioIndexPort, index);
}

uint8_t SioRead(uint8_t index) {
  SioSelect(index);
  const auto value = hardware::In<uint8_t>(SioDataPort);
  hardware::Out<uint8_t>(SioIndexPort, SioExitKey);
  return value;
}

void SioWrite(uint8_t index, uint8_t value) {
  SioSelect(index);
  hardware::Out<uint8_t>(SioDataPort, value);
  hardware::Out<uint8_t>(SioIndexPort, SioExitKey);
}

void SioChangeBit(uint8_t index, uint8_t bit, bool set) {
  const uint8_t value = SioRead(index);
  SioWrite(index, set ? value | bit : value & ~bit);
}

/// Makes GPIO10 an output and answers its level.
bool TakeGpio10() {
  SioWrite(SioDeviceRegister, GpioDevice);
  SioChangeBit(GpioDirectionRegister, Gpio10, false);
  return (SioRead(GpioLevelRegister) & Gpio10) != 0;
}

// The SATA controllers, whose port-disable bits leave ports out of the pass.
constexpr hardware::PciFunction SataController{0, 0x1F, 2};
constexpr hardware::PciFunction SecondSataController{0, 0x17, 4};
constexpr uint16_t PortDisableRegister = 0x91;
constexpr uint8_t PortDisableBits = 0x3F;
constexpr uint16_t ClassCodeRegister = 0x0A;

bool Exists(hardware::PciFunction function) { return function.Read<uint32_t>(0) != 0xFFFFFFFF; }

bool PortsDisabled() { return (SataController.Read<uint8_t>(PortDisableRegister) & PortDisableBits) != 0; }

/// The progress box of the pass. Without one the pass still runs.
class Progress {
 public:
  explicit Progress(PostManagerProtocol& post)
      : post_(post), title_(HiiGetString(Str::HddDozer)), message_(HiiGetString(Str::HddDozerDetecting)) {
    if (Failed(
            post_.ShowProgressBox(ProgressCommand::Open, title_.CStr(), message_.CStr(), nullptr, 0, &box_, nullptr))) {
      box_ = nullptr;
    }
  }
  ~Progress() { Close(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Set(UINTN percent) {
    if (box_ == nullptr) return;
    HotKey ignored = {};
    post_.ShowProgressBox(ProgressCommand::Update, title_.CStr(), message_.CStr(), nullptr, percent, &box_, &ignored);
  }

  void Close() {
    if (box_ != nullptr) post_.ShowProgressBox(ProgressCommand::Close, nullptr, nullptr, nullptr, 0, &box_, nullptr);
    box_ = nullptr;
  }

 private:
  PostManagerProtocol& post_;
  String title_;
  String message_;
  void* box_ = nullptr;
};

/// Switches the power and waits for the disks to settle, moving the bar by a fifth of its part each second. Only
/// group 0, GPIO10, switches anything.
void SetSataPowerViaSio(uint8_t group, bool high, Progress& progress, UINTN base) {
  if (group != 0) return;
  SioWrite(SioDeviceRegister, GpioDevice);
  SioChangeBit(GpioDirectionRegister, Gpio10, false);
  SioChangeBit(GpioLevelRegister, Gpio10, high);
  constexpr UINTN Step = 6;
  for (unsigned second = 1; second <= HddDozerSwitchSeconds; ++second) {
    gBootServices->Stall(1000 * 1000);
    progress.Set(base + second * Step);
  }
  progress.Set(base + 20);
}

/// The disks that the collector finds now. It owns nothing of the collector's afterwards.
class DiskList {
 public:
  explicit DiskList(SataDiskInfoProtocol& disks) {
    if (Failed(disks.Collect(&count_, &list_)) || list_ == nullptr) count_ = 0;
  }
  ~DiskList() {
    if (list_ == nullptr) return;
    for (uint32_t i = 0; i < count_; ++i) FreePool(list_[i]);
    FreePool(list_);
  }
  DiskList(const DiskList&) = delete;
  DiskList& operator=(const DiskList&) = delete;

  uint32_t Count() const { return count_; }
  SataDiskData** List() const { return list_; }

 private:
  uint32_t count_ = 0;
  SataDiskData** list_ = nullptr;
};

enum class DiskState : uint8_t { None, Ahci, Ide };

struct PortResult {
  DiskState Before = DiskState::None;
  DiskState After = DiskState::None;
  Owned<CHAR8> Model;
};

constexpr size_t PortCount = 12;
using PortResults = std::array<PortResult, PortCount>;

/// Where, if anywhere, each port's disk is now.
void DetectHddDozerPort(SataDiskInfoProtocol& disks, const DiskList& found, PortResults& results, bool after) {
  const std::span<const SataPort> ports = SataPorts();
  for (size_t k = 0; k < std::min(ports.size(), results.size()); ++k) {
    const SataPort& port = ports[k];
    const auto bus = FindSlotBusNumber(port.Slot);
    if (!bus) continue;
    SataDiskData* disk = nullptr;
    DiskState state = DiskState::None;
    if (disks.FindDisk(found.Count(), found.List(), *bus, port.Ahci.Device, port.Ahci.Function, port.Ahci.Selector,
                       SataUnusedSelector, &disk) == EFI_SUCCESS) {
      state = DiskState::Ahci;
    } else if (disks.FindDisk(found.Count(), found.List(), *bus, port.Ide.Device, port.Ide.Function, SataUnusedSelector,
                              port.Ide.Selector, &disk) == EFI_SUCCESS) {
      state = DiskState::Ide;
    }
    PortResult& result = results[k];
    (after ? result.After : result.Before) = state;
    if (state == DiskState::None || result.Model) continue;
    CHAR8* model = nullptr;
    if (disks.GetModel(disk, &model) == EFI_SUCCESS) result.Model.Reset(model);
  }
}

/// Copies as much of `text` as leaves room for its zero.
template <size_t N>
void PutText(CHAR8 (&field)[N], std::string_view text) {
  const size_t length = std::min(text.size(), N - 1);
  __builtin_memcpy(field, text.data(), length);
  field[length] = 0;
}

/// The first two ports whose disk came or went, in port order.
void RecordSwitchedPorts(const PortResults& results, HddDozerData& data) {
  const std::span<const SataPort> ports = SataPorts();
  size_t recorded = 0;
  for (size_t k = 0; k < std::min(ports.size(), results.size()) && recorded < std::size(data.Ports); ++k) {
    if (results[k].Before == results[k].After) continue;
    const SataPort& port = ports[k];
    const auto bus = FindSlotBusNumber(port.Slot);
    if (!bus) continue;
    HddDozerPortRecord& record = data.Ports[recorded++];
    record.Bus = *bus;
    record.Device = port.Ahci.Device;
    record.Function = port.Ahci.Function;
    record.Port = port.Ahci.Selector;
    record.ClassCode =
        hardware::PciFunction{*bus, port.Ahci.Device, port.Ahci.Function}.Read<uint16_t>(ClassCodeRegister);
    PutText(record.PortName, port.Name);
    if (results[k].Model) PutText(record.Model, results[k].Model.Get());
  }
}

constexpr HddDozerProtocol Protocol = {HddDozerCheckPassword, HddDozerDetectDisks};

constinit EFI_HANDLE gReadyHandle = nullptr;

}  // namespace

EFI_STATUS CheckHddDozerSupport() {
  const auto chipset = ReadVariable<IntelSetupVariable>(IntelSetupName, SetupVariableGuid);
  if (!chipset || (chipset->SataController == 0 && chipset->SecondarySataController == 0)) return EFI_UNSUPPORTED;
  if (Exists(SataController) && PortsDisabled()) return EFI_UNSUPPORTED;
  if (Exists(SecondSataController) && PortsDisabled()) return EFI_UNSUPPORTED;
  return EFI_SUCCESS;
}

EFI_STATUS HddDozerCheckPassword(const CHAR16* name) {
  PasswordField stored = {};
  if (name == nullptr || !ReadVariableInto(name, BoardVariableGuid, MutableBytesOf(stored))) return EFI_UNSUPPORTED;
  auto typed = ShowEditPopup(HiiGetString(Str::EnterPassword), HddDozerPasswordLength, TextEntry::Password);
  if (!typed) {
    Wipe(MutableBytesOf(stored));
    return EFI_SECURITY_VIOLATION;
  }
  // The entry with its zero, of which the encoding covers the field's sixteen bytes.
  CHAR16 entry[HddDozerPasswordLength + 1] = {};
  CopyBytes(MutableBytesOf(entry), ContentBytes(typed->View().substr(0, HddDozerPasswordLength)));
  typed->WipeAndFree();
  CallEncodePasswordHook({reinterpret_cast<char16_t*>(entry), HddDozerPasswordLength});
  const bool matches = SameBytes(ByteSpan(reinterpret_cast<const uint8_t*>(entry), sizeof(stored)), BytesOf(stored));
  Wipe(MutableBytesOf(entry));
  Wipe(MutableBytesOf(stored));
  if (matches) return EFI_SUCCESS;
  ShowMessageByTokens(Str::HddDozer, Str::InvalidPassword);
  return EFI_SECURITY_VIOLATION;
}

EFI_STATUS HddDozerDetectDisks(uint8_t showMessages) {
  auto* disks = TRY(RequireProtocol<SataDiskInfoProtocol>());
  auto* shared = TRY(RequireProtocol<HddDozerBuffer>());
  auto* post = TRY(RequireProtocol<PostManagerProtocol>());
  if (const EFI_STATUS support = CheckHddDozerSupport(); Failed(support)) {
    if (showMessages != 0) ShowMessageByTokens(Str::HddDozer, Str::HddDozerRestartNotice);
    return support;
  }

  shared->Data = {};
  Progress progress(*post);
  PortResults results = {};
  {
    const DiskList before(*disks);
    DetectHddDozerPort(*disks, before, results, false);
  }
  const bool level = TakeGpio10();
  SetSataPowerViaSio(0, !level, progress, 0);
  {
    const DiskList after(*disks);
    progress.Set(40);
    DetectHddDozerPort(*disks, after, results, true);
    SetSataPowerViaSio(0, level, progress, 40);
    RecordSwitchedPorts(results, shared->Data);
  }
  for (PortResult& result : results) result.Model.Reset();
  progress.Set(80);

  const EFI_STATUS stored =
      WriteVariable(HddDozerDataName, BoardVariableGuid, PersistentRuntime, BytesOf(shared->Data));
  shared->Valid = 1;
  const EFI_STATUS published = UpdateHddDozerAcpiTable(shared);
  progress.Set(100);
  progress.Close();
  return Failed(stored) ? stored : published;
}

EFI_STATUS UpdateHddDozerAcpiTable(const HddDozerBuffer* shared) {
  auto* acpi = LocateProtocol<AcpiSupportProtocol>();
  if (acpi == nullptr) return EFI_SUCCESS;
  constexpr INTN TablesSearched = 16;
  for (INTN index = 0; index < TablesSearched; ++index) {
    void* table = nullptr;
    uint32_t version = 0;
    UINTN handle = 0;
    if (Failed(acpi->GetAcpiTable(acpi, index, &table, &version, &handle)) || table == nullptr) break;
    const Owned<uint8_t> copy(static_cast<uint8_t*>(table));
    const auto* header = reinterpret_cast<const EFI_ACPI_DESCRIPTION_HEADER*>(copy.Get());
    if (header->Signature != AafTableSignature) continue;

    const MutableByteSpan bytes(copy.Get(), header->Length);
    const auto record = FindAafSwitchRecord(bytes);
    if (!record) return EFI_SUCCESS;
    const auto settings = ReadVariable<HddDozerSetupData>(HddDozerSetupDataName, BoardVariableGuid);
    FillHddDozerAcpiRecord(bytes.subspan(*record), shared, settings && settings->Publish != 0);
    return acpi->SetAcpiTable(acpi, copy.Get(), true, AcpiVersions1To4, &handle);
  }
  return EFI_SUCCESS;
}

EFI_STATUS InstallHddDozerProtocol() {
  // Each setup start announces the marker anew; the one of the last start goes first, so that none pile up.
  if (gReadyHandle != nullptr) {
    gBootServices->UninstallProtocolInterface(std::exchange(gReadyHandle, nullptr), &HddDozerReadyGuid, nullptr);
  }
  EFI_HANDLE handle = nullptr;
  if (LocateProtocol<HddDozerProtocol>() == nullptr) handle = TRY(InstallProtocol(Protocol));
  gReadyHandle = TRY(InstallProtocol(HddDozerReadyGuid, nullptr, handle));
  return EFI_SUCCESS;
}

void HddDozerInitHook() {
  uint8_t request = 0;
  if (!ReadVariableInto(HddDozerInitName, BoardVariableGuid, MutableBytesOf(request))) return;
  gPostStatus = PostStatus::BootMenu;
  LeaveGraphicsConsole();
  MouseInit();
  ResizeTextScreen(FullTextScreen);
  StopImageAnimations();
  static_cast<void>(StartGraphicsScreen());
  HddDozerDetectDisks(0);
  DeleteVariable(HddDozerInitName, BoardVariableGuid, PersistentRuntime);
  StopGraphicsScreen();
}

}  // namespace foyer
