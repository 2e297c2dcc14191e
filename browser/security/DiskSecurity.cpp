#include "browser/security/DiskSecurity.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "browser/security/PostPrompt.h"
#include "browser/setup/SetupScreen.h"
#include "core/lib/DevicePath.h"
#include "core/lib/Event.h"
#include "core/lib/Print.h"
#include "core/lib/Scope.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "core/post/PostScreen.h"
#include "platform/uefi/DiskInfo.h"
#include "strings/Tokens.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/EditPopup.h"

namespace foyer {
namespace {

constexpr size_t MaxPasswordLength = std::tuple_size_v<HddPassword> - 1;
constexpr size_t LabelNameLength = 12;
constexpr int UnlockTries = 3;

/// A password in the form that the disk takes, which does not outlive its owner in memory.
class DiskPassword {
 public:
  DiskPassword() = default;
  explicit DiskPassword(std::u16string_view typed) { Assign(typed); }
  DiskPassword(const DiskPassword&) = delete;
  DiskPassword& operator=(const DiskPassword&) = delete;
  ~DiskPassword() { Forget(); }

  void Assign(std::u16string_view typed) {
    Forget();
    std::ranges::transform(typed.substr(0, MaxPasswordLength), text_.begin(),
                           [](char16_t character) { return static_cast<char>(ToUpper(character)); });
  }
  void Forget() { Wipe(MutableBytesOf(text_)); }
  const char* Text() const { return text_.data(); }

 private:
  HddPassword text_{};
};

struct HddSecurityRecord {
  EFI_HANDLE Handle = nullptr;
  HddSecurityProtocol* Protocol = nullptr;
  String Name;
  /// Where the disk is, and the start of its name: "P2:Model".
  String Label;
  bool AwaitsPrompt = false;
  bool UserUnlocked = false;
  /// Of the last unlock: the disk wants it again when its password is removed.
  DiskPassword Password;

  bool IsPresent() const { return Protocol != nullptr && HandleProtocol<HddSecurityProtocol>(Handle) == Protocol; }

  /// The disk has gone: its interface no longer exists, and the next call through it would reach freed memory.
  void MarkGone() {
    Handle = nullptr;
    Protocol = nullptr;
    AwaitsPrompt = false;
    UserUnlocked = false;
    Password.Forget();
  }
};

constinit Vector<Owned<HddSecurityRecord>> gHddRecords;
constinit Event gDisksReady;
constinit void* gDisksReadyRegistration = nullptr;
constinit bool gBootStarted = false;

Result<HddStatus> ReadStatus(HddSecurityProtocol& security) {
  HddStatus status{};
  TRY(security.GetStatus(&security, &status));
  return status;
}

bool IsBehindPci(DevicePathView path) {
  for (const DevicePathNode node : path) {
    if (node.Is<PCI_DEVICE_PATH>()) return true;
  }
  return false;
}

const CHAR16* ModelName(const HddSecurityProtocol& security) {
  if (security.Device == nullptr) return nullptr;
  const HddNameRecord* name = security.NamedByPort != 0 ? security.Device->PortName : security.Device->IndexName;
  return name != nullptr ? name->ModelName : nullptr;
}

Result<String> DescribePlace(const HddSecurityProtocol& security, EFI_DISK_INFO_PROTOCOL& info, size_t index) {
  if (security.NamedByPort == 0) return Format(u"%s%d", HiiGetString(Str::HddPrefix).View(), index);
  uint32_t port = 0;
  uint32_t device = 0;
  info.WhichIde(&info, &port, &device);
  return Format(u"P%d", port);
}

EFI_STATUS AddHddRecord(EFI_HANDLE handle) {
  auto* security = HandleProtocol<HddSecurityProtocol>(handle);
  auto* info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(handle);
  if (security == nullptr || info == nullptr || !IsBehindPci(TRY(DevicePathView::OfHandle(handle)))) {
    return EFI_UNSUPPORTED;
  }

  auto record = TRY(Make<HddSecurityRecord>());
  record->Handle = handle;
  record->Protocol = security;
  record->AwaitsPrompt = Has(TRY(ReadStatus(*security)), HddStatus::Locked);
  record->Label = TRY(DescribePlace(*security, *info, gHddRecords.size()));
  const CHAR16* model = ModelName(*security);
  record->Name = TRY(String::Copy(model != nullptr ? model : record->Label.CStr()));
  if (model != nullptr) {
    record->Label = TRY(Format(u"%s:%s", record->Label.View(), record->Name.View().substr(0, LabelNameLength)));
  }
  return gHddRecords.Append(std::move(record));
}

/// Appends the new disks. A disk keeps its place for the whole boot, since setup's rows and its open disk page name
/// the disk by it; one that has gone leaves its place empty, so that no other disk takes its number.
void BuildHddSecurityList() {
  for (auto& record : gHddRecords) {
    if (!record->IsPresent()) record->MarkGone();
  }
  for (EFI_HANDLE handle : LocateHandles(HddSecurityProtocol::Guid).ValueOr()) {
    const auto isThisDisk = [handle](const auto& record) { return record->Handle == handle; };
    if (std::ranges::none_of(gHddRecords, isThisDisk)) AddHddRecord(handle);
  }
}

HddSecurityRecord* GetHddRecord(size_t disk) {
  if (gHddRecords.empty()) BuildHddSecurityList();
  return disk < gHddRecords.size() && gHddRecords[disk]->IsPresent() ? gHddRecords[disk].Get() : nullptr;
}

void GetHddSecurityStatus(HddSecurityState& state, const HddSecurityRecord& record) {
  const HddStatus status = ReadStatus(*record.Protocol).ValueOr();
  state.Supported = Has(status, HddStatus::Supported);
  state.Enabled = Has(status, HddStatus::Enabled);
  state.Locked = Has(status, HddStatus::Locked);
  state.Frozen = Has(status, HddStatus::Frozen);

  HddPasswordFlags flags{};
  if (Failed(record.Protocol->GetPasswordFlags(record.Protocol, &flags))) return;
  state.UserPasswordSet = Has(flags, HddPasswordFlags::UserPasswordSet);
  state.MasterPasswordSet = Has(flags, HddPasswordFlags::MasterPasswordSet);
  state.MasterPasswordHidden = state.Locked != 0 || record.UserUnlocked || state.MasterPasswordSet == 0;
}

Result<IdeSecDev> ReadIdeSecDev() { return ReadVariable<IdeSecDev>(u"IDESecDev", IdeSecDevGuid); }

void WriteIdeSecDev(const IdeSecDev& disks) {
  WriteVariable(u"IDESecDev", IdeSecDevGuid, VolatileBoot, BytesOf(disks));
}

bool AskForPassword(size_t disk, std::u16string_view label) {
  for (int attempt = 0; attempt < UnlockTries; ++attempt) {
    if (attempt == 0) {
      ShowMessageBoxText(label, HiiGetString(Str::HddEnterUserPassword));
    } else {
      ShowMessageByTokens(Str::InvalidPassword, Str::PressEnterToRetry);
    }
    auto typed = ShowEditPopup(label, MaxPasswordLength, TextEntry::Password);
    if (!typed) break;
    const bool unlocked = Succeeded(HddUnlock(*typed, disk, HddPasswordType::User)) ||
                          Succeeded(HddUnlock(*typed, disk, HddPasswordType::Master));
    typed->WipeAndFree();
    if (unlocked) return true;
  }
  return false;
}

void PromptHddUnlock(size_t disk, std::u16string_view label) {
  KeepPostScreen([&] {
    RunPostPrompt([&] {
      if (!AskForPassword(disk, label)) ShowMessageBoxText(label, HiiGetString(Str::HddStillLocked));
    });
    return !IsSetupScreenOpen();
  });
}

void PromptLockedDrives() {
  for (size_t disk = 0; disk < gHddRecords.size() && !gBootStarted; ++disk) {
    if (std::exchange(gHddRecords[disk]->AwaitsPrompt, false)) PromptHddUnlock(disk, gHddRecords[disk]->Label);
  }
}

EFI_HANDLE NextReadyHandle() {
  EFI_HANDLE handle = nullptr;
  UINTN size = sizeof(handle);
  const EFI_STATUS status =
      gBootServices->LocateHandle(ByRegisterNotify, nullptr, gDisksReadyRegistration, &size, &handle);
  return Failed(status) ? nullptr : handle;
}

void HddSecurityNotify(EFI_EVENT, void*) {
  // A prompt lowers the priority, so a further announcement can arrive meanwhile. The loop below takes that one too.
  static constinit bool running = false;
  if (running) return;
  const ScopedValue guard(running, true);

  if (!ReadIdeSecDev()) WriteIdeSecDev({});
  while (EFI_HANDLE ready = NextReadyHandle()) {
    BuildHddSecurityList();
    PromptLockedDrives();
    IdeSecDev disks{};
    // The places of gone disks count too: setup numbers its rows by place.
    disks.State.DiskCount = static_cast<uint16_t>(gHddRecords.size());
    WriteIdeSecDev(disks);
    static_cast<void>(InstallProtocol(HddUnlockedSignalGuid, nullptr, ready));
  }
}

}  // namespace

constinit size_t gSelectedHddIndex = 0;

bool HddSecurityHookInit() {
  if (gDisksReady) return false;
  gDisksReady =
      RegisterProtocolNotifyCallback(HddSecurityReadyProtocol, HddSecurityNotify, nullptr, &gDisksReadyRegistration)
          .ValueOr();
  if (gDisksReady) gDisksReady.Signal();
  return false;
}

std::u16string_view GetHddName(size_t disk) {
  const HddSecurityRecord* record = GetHddRecord(disk);
  return record != nullptr ? record->Name.View() : u"";
}

void RefreshHddSecurityVariable(size_t disk) {
  gSelectedHddIndex = disk;
  const HddSecurityRecord* record = GetHddRecord(disk);
  if (record == nullptr) return;
  auto state = ReadAt<HddSecurityState>(gValueCache.Entry(FixedVariable::HddSecurityState)).ValueOr();
  GetHddSecurityStatus(state, *record);
  SetCachedField(FixedVariable::HddSecurityState, 0, BytesOf(state));

  if (auto disks = ReadIdeSecDev(); disks) {
    // The stored count is the newer: setup's copy is from its entry, and a disk may have come since.
    state.DiskCount = disks->State.DiskCount;
    disks->State = state;
    WriteIdeSecDev(*disks);
  }
}

EFI_STATUS HddUnlock(std::u16string_view password, size_t disk, HddPasswordType type) {
  HddSecurityRecord* record = GetHddRecord(disk);
  if (record == nullptr || Failed(record->Protocol->Unlock(record->Protocol, type, DiskPassword(password).Text()))) {
    return EFI_ACCESS_DENIED;
  }
  // An unlock only opens the disk: removing the password here would take the owner's protection off it for good.
  record->Password.Assign(password);
  record->UserUnlocked |= type == HddPasswordType::User;
  return EFI_SUCCESS;
}

EFI_STATUS HddSetPassword(size_t disk, std::u16string_view password, HddPasswordType type) {
  HddSecurityRecord* record = GetHddRecord(disk);
  // A drive without the feature set would only refuse, which would tell its owner less. One that does not answer is
  // taken for locked.
  const HddStatus status = record != nullptr
                               ? ReadStatus(*record->Protocol).ValueOr(HddStatus::Supported | HddStatus::Locked)
                               : HddStatus::None;
  if (!Has(status, HddStatus::Supported)) {
    ShowMessageBoxText({}, HiiGetString(Str::HddPasswordUnsupported));
    return EFI_UNSUPPORTED;
  }
  // The disk would keep only the start of a longer one, which is not what its owner typed.
  if (Has(status, HddStatus::Locked) || password.size() > MaxPasswordLength) return EFI_ACCESS_DENIED;

  HddSecurityProtocol* security = record->Protocol;
  const EFI_STATUS result = password.empty() ? security->RemovePassword(security, type, record->Password.Text())
                                             : security->SetPassword(security, type, DiskPassword(password).Text(), 0);
  if (Succeeded(result)) record->Password.Forget();
  return Failed(result) ? EFI_ACCESS_DENIED : EFI_SUCCESS;
}

void HddSecurityBeforeBoot() {
  gBootStarted = true;
  gHddRecords.Reset();
  for (EFI_HANDLE handle : LocateHandles(HddSecurityProtocol::Guid).ValueOr()) {
    if (auto* security = HandleProtocol<HddSecurityProtocol>(handle)) security->Freeze(security);
  }
}

}  // namespace foyer
