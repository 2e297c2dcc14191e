// A drive's ATA security, as a board's security driver offers it.
#include <algorithm>

#include "core/lib/DevicePath.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/protocols/HddSecurity.h"
#include "platform/uefi/DiskInfo.h"
#include "reference/board/security/SecurityDrivers.h"

namespace foyer::reference {
namespace {

constexpr EFI_GUID DrivePasswordsGuid = "5B0C2A3E-8F41-4D6B-9A27-C3E1D40F7A58"_guid;
constexpr const CHAR16* DrivePasswordsName = u"DrivePasswords";

/// What the drive keeps in its reserved sectors; here it is a variable.
struct [[gnu::packed]] DrivePasswords {
  HddPassword User;
  HddPassword Master;
};
static_assert(sizeof(DrivePasswords) == 66 && offsetof(DrivePasswords, Master) == 33);

struct Drive {
  DrivePasswords Passwords{};
  bool Locked = false;
  bool Frozen = false;
};

constinit Drive gDrive;
constinit HddNameRecord gName = {"en-US", u"Larkspur SSD 512GB"};
constinit HddDeviceRecord gRecord = {};
constinit HddSecurityProtocol gSecurity = {};

bool IsSet(const HddPassword& password) { return password[0] != 0; }

bool IsSame(const HddPassword& stored, const char* given) {
  return IsSet(stored) && std::equal(stored.begin(), stored.end(), given);
}

HddPassword& Slot(HddPasswordType type) {
  return type == HddPasswordType::User ? gDrive.Passwords.User : gDrive.Passwords.Master;
}

EFI_STATUS Store() {
  return WriteVariable(DrivePasswordsName, DrivePasswordsGuid, PersistentBoot, BytesOf(gDrive.Passwords));
}

EFI_STATUS GetStatus(HddSecurityProtocol*, HddStatus* status) {
  const auto when = [](bool holds, HddStatus bit) { return holds ? bit : HddStatus::None; };
  *status = HddStatus::Supported | when(IsSet(gDrive.Passwords.User), HddStatus::Enabled) |
            when(gDrive.Locked, HddStatus::Locked) | when(gDrive.Frozen, HddStatus::Frozen);
  return EFI_SUCCESS;
}

EFI_STATUS SetPassword(HddSecurityProtocol*, HddPasswordType type, const char* password, uint16_t) {
  if (gDrive.Locked || gDrive.Frozen || password[0] == 0) return EFI_ACCESS_DENIED;
  std::copy_n(password, sizeof(HddPassword), Slot(type).begin());
  Slot(type).back() = 0;
  return Store();
}

EFI_STATUS Unlock(HddSecurityProtocol*, HddPasswordType type, const char* password) {
  if (!IsSame(Slot(type), password)) return EFI_ACCESS_DENIED;
  gDrive.Locked = false;
  return EFI_SUCCESS;
}

EFI_STATUS RemovePassword(HddSecurityProtocol*, HddPasswordType type, const char* password) {
  if (gDrive.Locked || gDrive.Frozen || !IsSame(Slot(type), password)) return EFI_ACCESS_DENIED;
  Slot(type).fill(0);
  return Store();
}

EFI_STATUS Freeze(HddSecurityProtocol*) {
  gDrive.Frozen = true;
  return EFI_SUCCESS;
}

EFI_STATUS GetPasswordFlags(HddSecurityProtocol*, HddPasswordFlags* flags) {
  const auto when = [](const HddPassword& password, HddPasswordFlags bit) {
    return IsSet(password) ? bit : HddPasswordFlags::None;
  };
  *flags = when(gDrive.Passwords.User, HddPasswordFlags::UserPasswordSet) |
           when(gDrive.Passwords.Master, HddPasswordFlags::MasterPasswordSet);
  return EFI_SUCCESS;
}

bool IsSataBehindPci(EFI_HANDLE handle) {
  bool pci = false;
  bool sata = false;
  for (const DevicePathNode node : DevicePathView::OfHandle(handle).ValueOr()) {
    pci |= node.Is<PCI_DEVICE_PATH>();
    sata |= node.Is<SATA_DEVICE_PATH>();
  }
  return pci && sata;
}

/// The board's other drives lack the security feature set: they answer for their state, and refuse the rest.
constexpr size_t MaxPlainDrives = 5;

constinit HddNameRecord gPlainName = {"en-US", u"Heron HD 2TB"};
constinit HddDeviceRecord gPlainRecord = {};
constinit HddSecurityProtocol gPlainSecurity[MaxPlainDrives] = {};

EFI_STATUS GetPlainStatus(HddSecurityProtocol*, HddStatus* status) {
  *status = HddStatus::None;
  return EFI_SUCCESS;
}

EFI_STATUS GetPlainFlags(HddSecurityProtocol*, HddPasswordFlags* flags) {
  *flags = HddPasswordFlags::None;
  return EFI_SUCCESS;
}

EFI_STATUS RefusePassword(HddSecurityProtocol*, HddPasswordType, const char*) { return EFI_UNSUPPORTED; }

EFI_STATUS RefuseNewPassword(HddSecurityProtocol*, HddPasswordType, const char*, uint16_t) { return EFI_UNSUPPORTED; }

EFI_STATUS StayUnfrozen(HddSecurityProtocol*) { return EFI_SUCCESS; }

EFI_STATUS StartPlainDrives(std::span<const EFI_HANDLE> drives) {
  gPlainRecord.PortName = &gPlainName;
  gPlainRecord.IndexName = &gPlainName;
  for (size_t index = 0; index < std::min(drives.size(), MaxPlainDrives); ++index) {
    HddSecurityProtocol& security = gPlainSecurity[index];
    security = {GetPlainStatus, RefuseNewPassword, RefusePassword, RefusePassword, StayUnfrozen,
                nullptr,        GetPlainFlags,     nullptr,        &gPlainRecord,  1};
    TRY(InstallProtocol(security, drives[index]));
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS StartDiskSecurity() {
  auto drives = TRY(LocateHandles(EFI_DISK_INFO_PROTOCOL::Guid));
  const auto sata = std::ranges::partition(drives, IsSataBehindPci);
  const std::span<const EFI_HANDLE> found(drives.begin(), sata.begin());
  if (found.empty()) return EFI_NOT_FOUND;

  gDrive.Passwords = ReadVariable<DrivePasswords>(DrivePasswordsName, DrivePasswordsGuid).ValueOr();
  gDrive.Passwords.User.back() = gDrive.Passwords.Master.back() = 0;
  gDrive.Locked = IsSet(gDrive.Passwords.User);
  gRecord.PortName = &gName;
  gRecord.IndexName = &gName;
  gSecurity = {GetStatus, SetPassword, Unlock, RemovePassword, Freeze, nullptr, GetPasswordFlags, nullptr, &gRecord, 1};
  TRY(InstallProtocol(gSecurity, found.front()));
  return StartPlainDrives(found.subspan(1));
}

void AnnounceSecureDisks() {
  if (gSecurity.GetStatus != nullptr) static_cast<void>(InstallProtocol(HddSecurityReadyProtocol, nullptr));
}

}  // namespace foyer::reference
