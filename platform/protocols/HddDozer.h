// The disk power switch: the protocol that the switch's setup page calls, the buffer of the driver that passes the
// result on to the operating system, the variables that hold it, and the ACPI service through which it is published.
#pragma once

#include "platform/SetupVariable.h"

/// Under `BoardVariableGuid`. Its presence asks for a detection pass at the next start; the pass deletes it.
inline constexpr CHAR16 HddDozerInitName[] = u"HddDozerInit";
/// Under `BoardVariableGuid`: the last pass's `HddDozerData`.
inline constexpr CHAR16 HddDozerDataName[] = u"HddDozerData";
/// Under `BoardVariableGuid`: the switch page's settings.
inline constexpr CHAR16 HddDozerSetupDataName[] = u"HddDozerSetupData";

/// A port found behind the switch, in a stored format. All zeros is no port.
struct [[gnu::packed]] HddDozerPortRecord {
  /// Where the SATA controller is, and the port in its AHCI numbering.
  uint8_t Bus;
  uint8_t Device;
  uint8_t Function;
  uint8_t Port;
  /// The controller's class and subclass.
  uint16_t ClassCode;
  /// Both texts end with a zero within their field.
  CHAR8 PortName[24];
  CHAR8 Model[41];
};
static_assert(sizeof(HddDozerPortRecord) == 71 && offsetof(HddDozerPortRecord, ClassCode) == 4 &&
              offsetof(HddDozerPortRecord, PortName) == 6 && offsetof(HddDozerPortRecord, Model) == 30);

/// The variable `HddDozerData`: the first two switched ports, in port order.
struct [[gnu::packed]] HddDozerData {
  HddDozerPortRecord Ports[2];
};
static_assert(sizeof(HddDozerData) == 142);

/// Under `BoardVariableGuid`: the switch page's password, encoded as setup's passwords are, on a board that has one.
inline constexpr CHAR16 HddDozerPasswordName[] = u"HddDozerPassword";
/// The longest password that the switch's page takes, in characters: its encoded form fills 16 bytes.
inline constexpr size_t HddDozerPasswordLength = 8;

/// The switch page's settings. Only the first byte means anything here.
struct [[gnu::packed]] HddDozerSetupData {
  /// Not 0: the operating system is told which ports are switched.
  uint8_t Publish;
  uint8_t Reserved;
};
static_assert(sizeof(HddDozerSetupData) == 2);

/// Another driver's buffer, which it hands on to the operating system. The interface is the buffer itself.
struct [[gnu::packed]] HddDozerBuffer {
  static constexpr EFI_GUID Guid = "9EA4D5F5-4E78-4436-A8F7-F0B7B46C5EB8"_guid;

  /// 1 once a pass has filled `Data`.
  uint8_t Valid;
  HddDozerData Data;
};
static_assert(sizeof(HddDozerBuffer) == 143 && offsetof(HddDozerBuffer, Data) == 1);

struct HddDozerProtocol {
  static constexpr EFI_GUID Guid = "128BD4D5-D6CB-478A-8C7E-01CBFF848274"_guid;

  /// Asks for the password kept encoded in the 16-byte variable `name` of `BoardVariableGuid`: EFI_SUCCESS when it
  /// matches, EFI_UNSUPPORTED without the variable, EFI_SECURITY_VIOLATION when cancelled or wrong.
  EFI_STATUS (*CheckPassword)(const CHAR16* name);
  /// Finds the ports behind the switch and records them. `showMessages` tells the user when the pass cannot run.
  EFI_STATUS (*DetectDisks)(uint8_t showMessages);
};

/// Installed, without an interface, once `HddDozerProtocol` is ready for setup.
inline constexpr EFI_GUID HddDozerReadyGuid = "EB4ED41F-A367-49F6-95A3-16E67249F882"_guid;

/// Another driver's copies of the ACPI tables, which it publishes again when one is replaced.
struct AcpiSupportProtocol {
  static constexpr EFI_GUID Guid = "DBFF9D55-89B7-46DA-BDDF-677D3DC0241D"_guid;
  using Self = AcpiSupportProtocol;

  /// A copy of table `index` in new pool, which the caller frees; EFI_NOT_FOUND past the last.
  EFI_STATUS (*GetAcpiTable)(Self* self, INTN index, void** table, uint32_t* version, UINTN* handle);
  /// Replaces the table of `*handle` with a copy of `table`, whose checksum it sets first when asked.
  EFI_STATUS (*SetAcpiTable)(Self* self, const void* table, BOOLEAN checksum, uint32_t version, UINTN* handle);
};

/// The ACPI versions in `AcpiSupportProtocol`'s numbering: 1.0b, 2.0, 3.0 and 4.0.
inline constexpr uint32_t AcpiVersions1To4 = 0x1E;
