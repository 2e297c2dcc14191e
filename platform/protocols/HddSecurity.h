// ATA security of one disk, as the board's security driver offers it, and the state that setup's pages show of it.
#pragma once

#include <array>

#include "core/lib/Flags.h"
#include "platform/uefi/Base.h"

namespace foyer {

enum class HddPasswordType : uint16_t { Master = 0, User = 1 };

/// ASCII, filled up with zeros.
using HddPassword = std::array<char, 33>;

enum class HddStatus : uint16_t { None = 0, Supported = 0x1, Enabled = 0x2, Locked = 0x4, Frozen = 0x8 };
FOYER_FLAGS(HddStatus)

enum class HddPasswordFlags : uint32_t { None = 0, UserPasswordSet = 0x10000, MasterPasswordSet = 0x20000 };
FOYER_FLAGS(HddPasswordFlags)

struct HddNameRecord {
  const char* Language;
  const CHAR16* ModelName;
};

/// What is known of the security driver's record of a disk. Which name counts depends on `NamedByPort`.
struct [[gnu::packed]] HddDeviceRecord {
  uint8_t Private1[543];
  const HddNameRecord* PortName;
  uint8_t Private2[118];
  const HddNameRecord* IndexName;
};
static_assert(offsetof(HddDeviceRecord, PortName) == 543 && offsetof(HddDeviceRecord, IndexName) == 669);

struct HddSecurityProtocol {
  static constexpr EFI_GUID Guid = "F4F63529-281E-4040-A313-C1D6766384BE"_guid;

  EFI_STATUS (*GetStatus)(HddSecurityProtocol* self, HddStatus* status);
  EFI_STATUS (*SetPassword)(HddSecurityProtocol* self, HddPasswordType type, const char* password, uint16_t revision);
  EFI_STATUS (*Unlock)(HddSecurityProtocol* self, HddPasswordType type, const char* password);
  /// Takes the current password.
  EFI_STATUS (*RemovePassword)(HddSecurityProtocol* self, HddPasswordType type, const char* password);
  /// Called before an operating system starts.
  EFI_STATUS (*Freeze)(HddSecurityProtocol* self);
  void* Unused1;
  EFI_STATUS (*GetPasswordFlags)(HddSecurityProtocol* self, HddPasswordFlags* flags);
  void* Unused2;
  const HddDeviceRecord* Device;
  uint8_t NamedByPort;
};
static_assert(offsetof(HddSecurityProtocol, Device) == 64 && offsetof(HddSecurityProtocol, NamedByPort) == 72);

/// Installed by the security driver when its disks are ready to be unlocked.
inline constexpr EFI_GUID HddSecurityReadyProtocol = "AD77AE29-4C20-4FDD-8504-8176619B676A"_guid;
/// Installed on the same handle when every locked disk has been asked for.
inline constexpr EFI_GUID HddUnlockedSignalGuid = "1FD29BE6-70D0-42A4-A6E7-E5D10E6AC376"_guid;

/// The number of disks, and what holds (1) or does not (0) for the one chosen on the security page.
struct HddSecurityState {
  uint16_t DiskCount;
  uint16_t Supported;
  uint16_t Enabled;
  uint16_t Locked;
  uint16_t Frozen;
  uint16_t MasterPasswordSet;
  uint16_t UserPasswordSet;
  /// Set unless the disk has a master password and was opened without the user password.
  uint16_t MasterPasswordHidden;
};
static_assert(sizeof(HddSecurityState) == 16);

/// The variable `IDESecDev`, which setup knows as its disk-security variable. The two fields only give the password
/// questions their places: a password goes to the disk, and never into them.
struct IdeSecDev {
  HddSecurityState State;
  CHAR16 MasterPassword[32];
  CHAR16 UserPassword[32];
};
static_assert(sizeof(IdeSecDev) == 144);

inline constexpr uint16_t HddMasterPasswordOffset = offsetof(IdeSecDev, MasterPassword);
inline constexpr EFI_GUID IdeSecDevGuid = "3DD0DE67-02D7-4129-914A-9F377CC34B0D"_guid;

}  // namespace foyer
