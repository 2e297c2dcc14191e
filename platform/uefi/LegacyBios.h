// The compatibility module that boots BIOS-style devices, and its table of them.
#pragma once

#include "platform/uefi/Base.h"

/// Values of `BBS_TABLE::BootPriority` other than a place in the boot order.
inline constexpr uint16_t BBS_DO_NOT_BOOT_FROM = 0xFFFC;
inline constexpr uint16_t BBS_LOWEST_PRIORITY = 0xFFFD;
inline constexpr uint16_t BBS_UNPRIORITIZED_ENTRY = 0xFFFE;
inline constexpr uint16_t BBS_IGNORE_ENTRY = 0xFFFF;

struct [[gnu::packed]] BBS_TABLE {
  uint16_t BootPriority;
  uint32_t Bus;
  uint32_t Device;
  uint32_t Function;
  uint8_t Class;
  uint8_t SubClass;
  uint16_t MfgStringOffset;
  uint16_t MfgStringSegment;
  uint16_t DeviceType;
  uint16_t StatusFlags;
  uint16_t BootHandlerOffset;
  uint16_t BootHandlerSegment;
  uint16_t DescStringOffset;
  uint16_t DescStringSegment;
  uint32_t InitPerReserved;
  uint32_t AdditionalIrqHandlers[4];
  uint8_t AssignedDriveNumber;
  uint32_t AdditionalDiskHandlers[2];
  /// The two words that are left to the firmware's maker. This platform keeps the device's handle in them.
  EFI_HANDLE DeviceHandle;
};
static_assert(sizeof(BBS_TABLE) == 69 && offsetof(BBS_TABLE, DeviceType) == 20 &&
              offsetof(BBS_TABLE, DescStringOffset) == 28 && offsetof(BBS_TABLE, DeviceHandle) == 61);

/// One ATA channel with its two drives.
struct [[gnu::packed]] HDD_INFO {
  uint16_t Status;
  uint32_t Bus;
  uint32_t Device;
  uint32_t Function;
  uint16_t CommandBaseAddress;
  uint16_t ControlBaseAddress;
  uint16_t BusMasterAddress;
  uint8_t HddIrq;
  uint8_t IdentifyDrive[2][512];
};
static_assert(sizeof(HDD_INFO) == 1045);

/// The processor's registers for a call into the BIOS, in and out. The 16-bit and 8-bit registers are parts of these.
struct [[gnu::packed]] EFI_IA32_REGISTER_SET {
  uint32_t EAX;
  uint32_t EBX;
  uint32_t ECX;
  uint32_t EDX;
  uint32_t ESI;
  uint32_t EDI;
  uint32_t EFlags;
  uint16_t ES;
  uint16_t CS;
  uint16_t SS;
  uint16_t DS;
  uint16_t FS;
  uint16_t GS;
  uint32_t EBP;
  uint32_t ESP;
};
static_assert(sizeof(EFI_IA32_REGISTER_SET) == 48 && offsetof(EFI_IA32_REGISTER_SET, EFlags) == 24 &&
              offsetof(EFI_IA32_REGISTER_SET, EBP) == 40);

struct EFI_LEGACY_BIOS_PROTOCOL {
  static constexpr EFI_GUID Guid = "DB9A1E3D-45CB-4ABB-853B-E5387FDB2E2D"_guid;

  /// Runs a software interrupt of the BIOS. True when it returned with the carry flag set.
  BOOLEAN (*Int86)(EFI_LEGACY_BIOS_PROTOCOL* self, uint8_t interrupt, EFI_IA32_REGISTER_SET* registers);
  void* FarCall86;
  void* CheckPciRom;
  void* InstallPciRom;
  EFI_STATUS (*LegacyBoot)(EFI_LEGACY_BIOS_PROTOCOL* self, const EFI_DEVICE_PATH_PROTOCOL* bootOption,
                           uint32_t loadOptionsSize, const void* loadOptions);
  void* UpdateKeyboardLedStatus;
  EFI_STATUS (*GetBbsInfo)(EFI_LEGACY_BIOS_PROTOCOL* self, uint16_t* hddCount, HDD_INFO** hddInfo, uint16_t* bbsCount,
                           BBS_TABLE** bbsTable);
};
