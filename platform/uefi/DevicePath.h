// The nodes that device paths are made of.
#pragma once

#include "platform/uefi/Base.h"

inline constexpr uint8_t HARDWARE_DEVICE_PATH = 1;
inline constexpr uint8_t ACPI_DEVICE_PATH = 2;
inline constexpr uint8_t MESSAGING_DEVICE_PATH = 3;
inline constexpr uint8_t MEDIA_DEVICE_PATH = 4;
inline constexpr uint8_t BBS_DEVICE_PATH = 5;
inline constexpr uint8_t END_DEVICE_PATH_TYPE = 0x7F;

inline constexpr uint8_t END_INSTANCE_DEVICE_PATH_SUBTYPE = 0x01;
inline constexpr uint8_t END_ENTIRE_DEVICE_PATH_SUBTYPE = 0xFF;

/// The header of a node of this kind, with `extra` bytes behind its fixed part.
template <typename Node>
constexpr EFI_DEVICE_PATH_PROTOCOL NodeHeader(size_t extra = 0) {
  return {Node::NodeType, Node::NodeSubType, static_cast<uint16_t>(sizeof(Node) + extra)};
}

constexpr uint32_t EISA_PNP_ID(uint16_t id) { return uint32_t{id} << 16 | 0x41D0; }

inline constexpr uint8_t MBR_TYPE_PCAT = 1;
inline constexpr uint8_t MBR_TYPE_EFI_PARTITION_TABLE_HEADER = 2;
inline constexpr uint8_t NO_DISK_SIGNATURE = 0;
inline constexpr uint8_t SIGNATURE_TYPE_MBR = 1;
inline constexpr uint8_t SIGNATURE_TYPE_GUID = 2;

inline constexpr uint16_t BBS_TYPE_FLOPPY = 1;
inline constexpr uint16_t BBS_TYPE_HARDDRIVE = 2;
inline constexpr uint16_t BBS_TYPE_CDROM = 3;
inline constexpr uint16_t BBS_TYPE_PCMCIA = 4;
inline constexpr uint16_t BBS_TYPE_USB = 5;
inline constexpr uint16_t BBS_TYPE_EMBEDDED_NETWORK = 6;
inline constexpr uint16_t BBS_TYPE_BEV = 0x80;
inline constexpr uint16_t BBS_TYPE_UNKNOWN = 0xFF;

struct [[gnu::packed]] END_DEVICE_PATH {
  static constexpr uint8_t NodeType = END_DEVICE_PATH_TYPE, NodeSubType = END_ENTIRE_DEVICE_PATH_SUBTYPE;
  EFI_DEVICE_PATH_PROTOCOL Header;
};
static_assert(sizeof(END_DEVICE_PATH) == 4);

struct [[gnu::packed]] PCI_DEVICE_PATH {
  static constexpr uint8_t NodeType = HARDWARE_DEVICE_PATH, NodeSubType = 1;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint8_t Function;
  uint8_t Device;
};
static_assert(sizeof(PCI_DEVICE_PATH) == 6);

struct [[gnu::packed]] PCCARD_DEVICE_PATH {
  static constexpr uint8_t NodeType = HARDWARE_DEVICE_PATH, NodeSubType = 2;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint8_t FunctionNumber;
};
static_assert(sizeof(PCCARD_DEVICE_PATH) == 5);

struct [[gnu::packed]] MEMMAP_DEVICE_PATH {
  static constexpr uint8_t NodeType = HARDWARE_DEVICE_PATH, NodeSubType = 3;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t MemoryType;
  EFI_PHYSICAL_ADDRESS StartingAddress;
  EFI_PHYSICAL_ADDRESS EndingAddress;
};
static_assert(sizeof(MEMMAP_DEVICE_PATH) == 24);

/// The vendor's own data may follow, here and in the two other vendor nodes.
struct [[gnu::packed]] VENDOR_DEVICE_PATH {
  static constexpr uint8_t NodeType = HARDWARE_DEVICE_PATH, NodeSubType = 4;
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
};
static_assert(sizeof(VENDOR_DEVICE_PATH) == 20);

struct [[gnu::packed]] CONTROLLER_DEVICE_PATH {
  static constexpr uint8_t NodeType = HARDWARE_DEVICE_PATH, NodeSubType = 5;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t ControllerNumber;
};
static_assert(sizeof(CONTROLLER_DEVICE_PATH) == 8);

struct [[gnu::packed]] ACPI_HID_DEVICE_PATH {
  static constexpr uint8_t NodeType = ACPI_DEVICE_PATH, NodeSubType = 1;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t HID;
  uint32_t UID;
};
static_assert(sizeof(ACPI_HID_DEVICE_PATH) == 12);

struct [[gnu::packed]] ACPI_EXTENDED_HID_DEVICE_PATH {
  static constexpr uint8_t NodeType = ACPI_DEVICE_PATH, NodeSubType = 2;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t HID;
  uint32_t UID;
  uint32_t CID;
};
static_assert(sizeof(ACPI_EXTENDED_HID_DEVICE_PATH) == 16);

struct [[gnu::packed]] ACPI_ADR_DEVICE_PATH {
  static constexpr uint8_t NodeType = ACPI_DEVICE_PATH, NodeSubType = 3;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t ADR;
};
static_assert(sizeof(ACPI_ADR_DEVICE_PATH) == 8);

struct [[gnu::packed]] ATAPI_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 1;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint8_t PrimarySecondary;
  uint8_t SlaveMaster;
  uint16_t Lun;
};
static_assert(sizeof(ATAPI_DEVICE_PATH) == 8);

struct [[gnu::packed]] SCSI_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 2;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint16_t Pun;
  uint16_t Lun;
};
static_assert(sizeof(SCSI_DEVICE_PATH) == 8);

struct [[gnu::packed]] FIBRECHANNEL_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 3;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t Reserved;
  uint64_t WWN;
  uint64_t Lun;
};
static_assert(sizeof(FIBRECHANNEL_DEVICE_PATH) == 24);

struct [[gnu::packed]] F1394_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 4;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t Reserved;
  uint64_t Guid;
};
static_assert(sizeof(F1394_DEVICE_PATH) == 16);

struct [[gnu::packed]] USB_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 5;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint8_t ParentPortNumber;
  uint8_t InterfaceNumber;
};
static_assert(sizeof(USB_DEVICE_PATH) == 6);

struct [[gnu::packed]] I2O_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 6;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t Tid;
};
static_assert(sizeof(I2O_DEVICE_PATH) == 8);

struct [[gnu::packed]] INFINIBAND_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 9;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t ResourceFlags;
  uint8_t PortGid[16];
  uint64_t ServiceId;
  uint64_t TargetPortId;
  uint64_t DeviceId;
};
static_assert(sizeof(INFINIBAND_DEVICE_PATH) == 48);

struct [[gnu::packed]] MESSAGING_VENDOR_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 10;
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
};
static_assert(sizeof(MESSAGING_VENDOR_DEVICE_PATH) == 20);

struct [[gnu::packed]] MAC_ADDR_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 11;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint8_t MacAddress[32];
  uint8_t IfType;
};
static_assert(sizeof(MAC_ADDR_DEVICE_PATH) == 37);

/// The part that every revision has; newer ones add the gateway and the subnet mask.
struct [[gnu::packed]] IPv4_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 12;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint8_t LocalIpAddress[4];
  uint8_t RemoteIpAddress[4];
  uint16_t LocalPort;
  uint16_t RemotePort;
  uint16_t Protocol;
  uint8_t StaticIpAddress;
};
static_assert(sizeof(IPv4_DEVICE_PATH) == 19);

/// The part that every revision has; newer ones add the prefix length and the gateway.
struct [[gnu::packed]] IPv6_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 13;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint8_t LocalIpAddress[16];
  uint8_t RemoteIpAddress[16];
  uint16_t LocalPort;
  uint16_t RemotePort;
  uint16_t Protocol;
  uint8_t IpAddressOrigin;
};
static_assert(sizeof(IPv6_DEVICE_PATH) == 43);

struct [[gnu::packed]] UART_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 14;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t Reserved;
  uint64_t BaudRate;
  uint8_t DataBits;
  uint8_t Parity;
  uint8_t StopBits;
};
static_assert(sizeof(UART_DEVICE_PATH) == 19);

struct [[gnu::packed]] USB_CLASS_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 15;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint16_t VendorId;
  uint16_t ProductId;
  uint8_t DeviceClass;
  uint8_t DeviceSubClass;
  uint8_t DeviceProtocol;
};
static_assert(sizeof(USB_CLASS_DEVICE_PATH) == 11);

/// The serial number follows, in UCS-2.
struct [[gnu::packed]] USB_WWID_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 16;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint16_t InterfaceNumber;
  uint16_t VendorId;
  uint16_t ProductId;
};
static_assert(sizeof(USB_WWID_DEVICE_PATH) == 10);

struct [[gnu::packed]] DEVICE_LOGICAL_UNIT_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 17;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint8_t Lun;
};
static_assert(sizeof(DEVICE_LOGICAL_UNIT_DEVICE_PATH) == 5);

struct [[gnu::packed]] SATA_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 18;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint16_t HBAPortNumber;
  uint16_t PortMultiplierPortNumber;
  uint16_t Lun;
};
static_assert(sizeof(SATA_DEVICE_PATH) == 10);

struct [[gnu::packed]] ISCSI_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 19;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint16_t NetworkProtocol;
  uint16_t LoginOption;
  uint64_t Lun;
  uint16_t TargetPortalGroupTag;
};
static_assert(sizeof(ISCSI_DEVICE_PATH) == 18);

struct [[gnu::packed]] VLAN_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 20;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint16_t VlanId;
};
static_assert(sizeof(VLAN_DEVICE_PATH) == 6);

struct [[gnu::packed]] NVME_NAMESPACE_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 23;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t NamespaceId;
  uint64_t NamespaceUuid;
};
static_assert(sizeof(NVME_NAMESPACE_DEVICE_PATH) == 16);

struct [[gnu::packed]] URI_DEVICE_PATH {
  static constexpr uint8_t NodeType = MESSAGING_DEVICE_PATH, NodeSubType = 24;
  EFI_DEVICE_PATH_PROTOCOL Header;
};
static_assert(sizeof(URI_DEVICE_PATH) == 4);

struct [[gnu::packed]] HARDDRIVE_DEVICE_PATH {
  static constexpr uint8_t NodeType = MEDIA_DEVICE_PATH, NodeSubType = 1;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t PartitionNumber;
  uint64_t PartitionStart;
  uint64_t PartitionSize;
  uint8_t Signature[16];
  uint8_t MBRType;
  uint8_t SignatureType;
};
static_assert(sizeof(HARDDRIVE_DEVICE_PATH) == 42);

struct [[gnu::packed]] CDROM_DEVICE_PATH {
  static constexpr uint8_t NodeType = MEDIA_DEVICE_PATH, NodeSubType = 2;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint32_t BootEntry;
  uint64_t PartitionStart;
  uint64_t PartitionSize;
};
static_assert(sizeof(CDROM_DEVICE_PATH) == 24);

struct [[gnu::packed]] MEDIA_VENDOR_DEVICE_PATH {
  static constexpr uint8_t NodeType = MEDIA_DEVICE_PATH, NodeSubType = 3;
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Guid;
};
static_assert(sizeof(MEDIA_VENDOR_DEVICE_PATH) == 20);

/// The terminated UCS-2 path name follows.
struct [[gnu::packed]] FILEPATH_DEVICE_PATH {
  static constexpr uint8_t NodeType = MEDIA_DEVICE_PATH, NodeSubType = 4;
  EFI_DEVICE_PATH_PROTOCOL Header;
};
static_assert(sizeof(FILEPATH_DEVICE_PATH) == 4);

struct [[gnu::packed]] MEDIA_PROTOCOL_DEVICE_PATH {
  static constexpr uint8_t NodeType = MEDIA_DEVICE_PATH, NodeSubType = 5;
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID Protocol;
};
static_assert(sizeof(MEDIA_PROTOCOL_DEVICE_PATH) == 20);

struct [[gnu::packed]] MEDIA_FW_VOL_FILEPATH_DEVICE_PATH {
  static constexpr uint8_t NodeType = MEDIA_DEVICE_PATH, NodeSubType = 6;
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID FvFileName;
};
static_assert(sizeof(MEDIA_FW_VOL_FILEPATH_DEVICE_PATH) == 20);

struct [[gnu::packed]] MEDIA_FW_VOL_DEVICE_PATH {
  static constexpr uint8_t NodeType = MEDIA_DEVICE_PATH, NodeSubType = 7;
  EFI_DEVICE_PATH_PROTOCOL Header;
  EFI_GUID FvName;
};
static_assert(sizeof(MEDIA_FW_VOL_DEVICE_PATH) == 20);

/// A terminated ASCII description follows.
struct [[gnu::packed]] BBS_BBS_DEVICE_PATH {
  static constexpr uint8_t NodeType = BBS_DEVICE_PATH, NodeSubType = 1;
  EFI_DEVICE_PATH_PROTOCOL Header;
  uint16_t DeviceType;
  uint16_t StatusFlag;
};
static_assert(sizeof(BBS_BBS_DEVICE_PATH) == 8);
