// A disk's security record as the board's security driver gives it: its state, its name records and its port, and the
// passwords that setup hands it.
#include "browser/security/DiskSecurity.h"

#include <algorithm>
#include <cstring>

#include "browser/data/Caches.h"
#include "core/lib/ByteReader.h"
#include "core/lib/DevicePath.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupForms.h"
#include "platform/uefi/DiskInfo.h"
#include "tests/fuzz/Target.h"
#include "tests/fuzz/targets/RunningDriver.h"

namespace foyer::test {
namespace {

constexpr size_t LongestPassword = std::tuple_size_v<HddPassword> - 1;

/// What the input says of the disk, and what the disk was given.
struct FakeDisk {
  HddStatus Status{};
  HddPasswordFlags Flags{};
  uint32_t Port = 0;
  std::u16string Model;
  HddNameRecord PortName{};
  HddNameRecord IndexName{};
  HddDeviceRecord Device{};
  bool RefusesUnlock = false;
  bool RefusesNewPassword = false;
  /// What each call was given, in turn: unlock, new password, removal.
  std::vector<std::string> Passwords;
  size_t Freezes = 0;
};
FakeDisk gDisk;

EFI_STATUS Took(const char* password, bool refuse = false) {
  const std::string_view text(password, strnlen(password, sizeof(HddPassword)));
  if (text.size() > LongestPassword) Complain("a password without its terminator");
  gDisk.Passwords.emplace_back(text);
  return refuse ? EFI_ACCESS_DENIED : EFI_SUCCESS;
}

HddSecurityProtocol gSecurity = {
    .GetStatus = [](HddSecurityProtocol*, HddStatus* status) { return *status = gDisk.Status, EFI_SUCCESS; },
    .SetPassword = [](HddSecurityProtocol*, HddPasswordType, const char* password,
                      uint16_t) { return Took(password, gDisk.RefusesNewPassword); },
    .Unlock = [](HddSecurityProtocol*, HddPasswordType,
                 const char* password) { return Took(password, gDisk.RefusesUnlock); },
    .RemovePassword = [](HddSecurityProtocol*, HddPasswordType, const char* password) { return Took(password); },
    .Freeze = [](HddSecurityProtocol*) { return ++gDisk.Freezes, EFI_SUCCESS; },
    .GetPasswordFlags = [](HddSecurityProtocol*, HddPasswordFlags* flags) { return *flags = gDisk.Flags, EFI_SUCCESS; },
};

EFI_DISK_INFO_PROTOCOL gInfo = {.Interface = EFI_DISK_INFO_AHCI_INTERFACE_GUID,
                                .WhichIde = [](EFI_DISK_INFO_PROTOCOL*, uint32_t* port, uint32_t* device) {
                                  *port = gDisk.Port;
                                  *device = 0;
                                  return EFI_SUCCESS;
                                }};

/// On a SATA port behind PCI, where the driver looks for disks with security.
const EFI_DEVICE_PATH_PROTOCOL& DiskPath() {
  static const Bytes path =
      Pack(PCI_DEVICE_PATH{NodeHeader<PCI_DEVICE_PATH>(), 0, 0x17},
           SATA_DEVICE_PATH{NodeHeader<SATA_DEVICE_PATH>(), 0, UINT16_MAX, 0}, NodeHeader<END_DEVICE_PATH>());
  return *reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(path.data());
}

/// Only this disk has security: the reference board's own drive is taken out of the way.
void LeaveOnlyOurDisk() {
  for (const EFI_HANDLE handle : LocateHandles(HddSecurityProtocol::Guid).ValueOr()) {
    if (auto* other = HandleProtocol<HddSecurityProtocol>(handle); other != &gSecurity)
      UninstallProtocol(*other, handle);
  }
}

/// Setup's password as it would have typed it: upper case, as much as the disk takes.
std::string AsTheDiskTakesIt(std::u16string_view typed) {
  std::string text;
  for (const char16_t character : typed.substr(0, LongestPassword)) text += static_cast<char>(ToUpper(character));
  return text.substr(0, text.find('\0'));
}

std::u16string Characters(ByteSpan bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

void CheckState(const HddSecurityState& state) {
  const auto says = [](uint16_t field, bool holds) { return field == (holds ? 1 : 0); };
  if (!says(state.Supported, Has(gDisk.Status, HddStatus::Supported)) ||
      !says(state.Enabled, Has(gDisk.Status, HddStatus::Enabled)) ||
      !says(state.Locked, Has(gDisk.Status, HddStatus::Locked)) ||
      !says(state.Frozen, Has(gDisk.Status, HddStatus::Frozen)) ||
      !says(state.UserPasswordSet, Has(gDisk.Flags, HddPasswordFlags::UserPasswordSet)) ||
      !says(state.MasterPasswordSet, Has(gDisk.Flags, HddPasswordFlags::MasterPasswordSet))) {
    Complain("setup's page does not show the disk's state");
  }
}

/// The disk's status, its password flags, whether it is named by port, its port, which name records it has, the
/// length of a password, that password, then the model name.
FUZZ_TARGET(DiskSecurity, input) {
  Machine& pc = RunningDriver();
  ByteReader in(input);
  gDisk = {};
  gDisk.Status = in.Read<HddStatus>().ValueOr();
  gDisk.Flags = in.Read<HddPasswordFlags>().ValueOr();
  gSecurity.NamedByPort = in.Read<uint8_t>().ValueOr();
  gDisk.Port = in.Read<uint32_t>().ValueOr();
  const uint8_t names = in.Read<uint8_t>().ValueOr();
  const size_t passwordLength = in.Read<uint8_t>().ValueOr();
  const ByteSpan password = in.Take(std::min(passwordLength * 2, in.Rest().size() / 2 * 2)).ValueOr();
  const std::u16string typed = Characters(password);
  gDisk.Model = Characters(in.Rest());
  gDisk.PortName = {"en-US", (names & 1) != 0 ? gDisk.Model.c_str() : nullptr};
  gDisk.IndexName = {"en-US", (names & 2) != 0 ? gDisk.Model.c_str() : nullptr};
  gDisk.Device.PortName = (names & 4) != 0 ? &gDisk.PortName : nullptr;
  gDisk.Device.IndexName = (names & 8) != 0 ? &gDisk.IndexName : nullptr;
  gSecurity.Device = (names & 16) != 0 ? &gDisk.Device : nullptr;
  gDisk.RefusesUnlock = (names & 32) != 0;
  gDisk.RefusesNewPassword = (names & 64) != 0;

  LeaveOnlyOurDisk();
  const EFI_HANDLE disk = InstallProtocol(DiskPath()).ValueOr(nullptr);
  if (disk == nullptr || !InstallProtocol(gSecurity, disk) || !InstallProtocol(gInfo, disk)) {
    Complain("the disk could not be installed");
  }
  WriteVariable(u"IDESecDev", IdeSecDevGuid, VolatileBoot, BytesOf(IdeSecDev{}));
  static_cast<void>(LoadVariableCache());

  const std::u16string name(GetHddName(0));
  const HddNameRecord* shown = gSecurity.NamedByPort != 0 ? gDisk.Device.PortName : gDisk.Device.IndexName;
  if (gSecurity.Device != nullptr && shown != nullptr && shown->ModelName != nullptr &&
      name != std::u16string_view(shown->ModelName)) {
    Complain("the disk is not shown by its model name");
  }
  RefreshHddSecurityVariable(0);
  const auto state = ReadAt<HddSecurityState>(gValueCache.Entry(FixedVariable::HddSecurityState));
  if (!state) Complain("setup has no state of the disk");
  CheckState(*state);
  const auto stored = pc.Nvram.As<IdeSecDev>(u"IDESecDev", IdeSecDevGuid);
  if (std::memcmp(&stored.State, &*state, sizeof(HddSecurityState)) != 0) Complain("IDESecDev does not say the same");

  // The disk takes each password as setup typed it, and the one that removes a password is that of the last unlock,
  // until a new one is set. A locked disk is given none but the unlock, and a new password longer than the disk takes
  // never reaches it.
  static_cast<void>(HddUnlock(typed, 0, HddPasswordType::User));
  static_cast<void>(HddSetPassword(0, typed, HddPasswordType::Master));
  static_cast<void>(HddSetPassword(0, u"", HddPasswordType::User));
  const std::string taken = AsTheDiskTakesIt(typed);
  const bool tooLong = typed.size() > LongestPassword;
  const bool remembered = !gDisk.RefusesUnlock && (tooLong || gDisk.RefusesNewPassword);
  std::vector<std::string> expected = {taken};
  if (!Has(gDisk.Status, HddStatus::Locked)) {
    if (!tooLong) expected.push_back(taken);
    expected.push_back(remembered ? taken : std::string());
  }
  if (gDisk.Passwords != expected) Complain("the disk was given other passwords than those typed");

  HddSecurityBeforeBoot();
  if (gDisk.Freezes != 1) Complain("the disk was not frozen before boot");
  UninstallProtocol(gInfo, disk);
  UninstallProtocol(gSecurity, disk);
  UninstallProtocol(DiskPath(), disk);
  FreeVariableCaches();
}

}  // namespace
}  // namespace foyer::test
