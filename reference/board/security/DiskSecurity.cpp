// A drive's ATA security, as a board's security driver offers it.
#include <algorithm>

#include "core/lib/DevicePath.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/protocols/HddSecurity.h"
#include "platform/uefi/AtaIdentify.h"
#include "platform/uefi/DiskInfo.h"
#include "reference/board/security/SecurityDrivers.h"

namespace foyer::reference {
namespace {

constexpr uint16_t AtapiDevice = 0x8000;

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

/// How the security driver names a drive: by what the drive says it is.
struct DriveName {
  HddDeviceRecord Record;
  HddNameRecord Name;
  CHAR16 Model[41];

  /// False for an optical drive, which has no passwords at all.
  bool Read(EFI_DISK_INFO_PROTOCOL& info) {
    AtaIdentifyData identity{};
    uint32_t size = sizeof(identity);
    if (Failed(info.Identify(&info, &identity, &size)) || (identity.GeneralConfiguration & AtapiDevice) != 0) {
      return false;
    }
    size_t length = std::size(identity.Model.Swapped);
    while (length > 0 && identity.Model[length - 1] == ' ') --length;
    for (size_t i = 0; i < length; ++i) Model[i] = static_cast<unsigned char>(identity.Model[i]);
    Model[length] = 0;
    Name = {"en-US", Model};
    Record.PortName = Record.IndexName = &Name;
    return true;
  }
};

constinit DriveName gName = {};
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
struct PlainDrive {
  HddSecurityProtocol Security;
  DriveName Name;
};

constexpr size_t MaxPlainDrives = 5;

constinit PlainDrive gPlainDrives[MaxPlainDrives] = {};
constinit size_t gPlainDriveCount = 0;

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

EFI_STATUS AddPlainDrive(EFI_HANDLE handle) {
  if (gPlainDriveCount == MaxPlainDrives) return EFI_SUCCESS;
  PlainDrive& drive = gPlainDrives[gPlainDriveCount];
  if (!drive.Name.Read(*HandleProtocol<EFI_DISK_INFO_PROTOCOL>(handle))) return EFI_SUCCESS;
  ++gPlainDriveCount;
  drive.Security = {GetPlainStatus, RefuseNewPassword, RefusePassword, RefusePassword,     StayUnfrozen,
                    nullptr,        GetPlainFlags,     nullptr,        &drive.Name.Record, 1};
  return InstallProtocol(drive.Security, handle).Status();
}

/// False for a drive that is not the secure one.
Result<bool> StartSecureDrive(EFI_HANDLE handle) {
  if (!gName.Read(*HandleProtocol<EFI_DISK_INFO_PROTOCOL>(handle))) return false;
  gDrive.Passwords = ReadVariable<DrivePasswords>(DrivePasswordsName, DrivePasswordsGuid).ValueOr();
  gDrive.Passwords.User.back() = gDrive.Passwords.Master.back() = 0;
  gDrive.Locked = IsSet(gDrive.Passwords.User);
  gSecurity = {GetStatus, SetPassword,      Unlock,  RemovePassword, Freeze,
               nullptr,   GetPasswordFlags, nullptr, &gName.Record,  1};
  TRY(InstallProtocol(gSecurity, handle));
  return true;
}

}  // namespace

EFI_STATUS StartDiskSecurity() {
  bool secured = false;
  for (const EFI_HANDLE drive : TRY(LocateHandles(EFI_DISK_INFO_PROTOCOL::Guid))) {
    if (!IsSataBehindPci(drive)) continue;
    if (secured) {
      TRY(AddPlainDrive(drive));
    } else {
      secured = TRY(StartSecureDrive(drive));
    }
  }
  return secured ? EFI_SUCCESS : EFI_NOT_FOUND;
}

void AnnounceSecureDisks() {
  if (gSecurity.GetStatus != nullptr) static_cast<void>(InstallProtocol(HddSecurityReadyProtocol, nullptr));
}

}  // namespace foyer::reference
