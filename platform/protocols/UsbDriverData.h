// The USB driver's table of the devices it found, which the board overview reads to tell what sits in each port.
#pragma once

#include "platform/uefi/Base.h"

/// One device of the table.
struct [[gnu::packed]] UsbDeviceEntry {
  static constexpr uint8_t InUse = 0x02;
  /// Kinds whose `DeviceType` tells keyboards and mice apart.
  static constexpr uint8_t KindHid = 1;
  static constexpr uint8_t KindBoot = 2;

  uint8_t Flags;
  uint8_t Reserved0[3];
  uint8_t Kind;
  uint8_t Reserved1;
  uint16_t VendorId;
  uint8_t Reserved2[2];
  uint8_t Address;
  uint8_t HostController;
  /// Negative for a device on a root port.
  int8_t ParentAddress;
  uint8_t ParentPort;
  uint8_t Reserved3[138];
  /// ASCII, ended by a zero within the field.
  char ProductName[160];
  uint8_t DeviceType;
  uint8_t Reserved4[87];
};
static_assert(sizeof(UsbDeviceEntry) == 400 && offsetof(UsbDeviceEntry, ProductName) == 152 &&
              offsetof(UsbDeviceEntry, DeviceType) == 312);

struct [[gnu::packed]] UsbHostControllerRecord {
  uint8_t Index;
  uint8_t Reserved[33];
  /// bus << 8 | device << 3 | function.
  uint16_t PciLocation;
};
static_assert(offsetof(UsbHostControllerRecord, PciLocation) == 34);

struct [[gnu::packed]] UsbDriverTable {
  static constexpr size_t FirstDevice = 1;
  static constexpr size_t DeviceCount = 50;

  uint8_t Reserved0[1552];
  /// Entry 0 is the driver's own.
  UsbDeviceEntry Devices[FirstDevice + DeviceCount];
  UsbHostControllerRecord** HostControllers;
  uint8_t Reserved1;
  uint8_t HostControllerCount;
};
static_assert(offsetof(UsbDriverTable, Devices) + 400 == 1952 && offsetof(UsbDriverTable, HostControllers) == 21952 &&
              offsetof(UsbDriverTable, HostControllerCount) == 21961);

struct UsbDriverDataProtocol {
  static constexpr EFI_GUID Guid = "2AD8E2D2-2E91-4CD1-95F5-E78FE5EBE316"_guid;

  uint64_t Reserved;
  UsbDriverTable* Table;
};
static_assert(offsetof(UsbDriverDataProtocol, Table) == 8);
