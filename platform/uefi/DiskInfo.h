// The protocol that hands out a drive's own identification data.
#pragma once

#include "platform/uefi/Base.h"

inline constexpr EFI_GUID EFI_DISK_INFO_IDE_INTERFACE_GUID = "5E948FE3-26D3-42B5-AF17-610287188DEC"_guid;
inline constexpr EFI_GUID EFI_DISK_INFO_SCSI_INTERFACE_GUID = "08F74BAA-EA36-41D9-9521-21A70F8780BC"_guid;
inline constexpr EFI_GUID EFI_DISK_INFO_USB_INTERFACE_GUID = "CB871572-C11A-47B5-B492-675EAFA77727"_guid;
inline constexpr EFI_GUID EFI_DISK_INFO_AHCI_INTERFACE_GUID = "9E498932-4ABC-45AF-A34D-0247787BE7C6"_guid;

struct EFI_DISK_INFO_PROTOCOL {
  static constexpr EFI_GUID Guid = "D432A67F-14DC-484B-B3BB-3F0291849327"_guid;
  using Self = EFI_DISK_INFO_PROTOCOL;

  EFI_GUID Interface;
  EFI_STATUS (*Inquiry)(Self* self, void* data, uint32_t* size);
  EFI_STATUS (*Identify)(Self* self, void* data, uint32_t* size);
  EFI_STATUS (*SenseData)(Self* self, void* data, uint32_t* size, uint8_t* count);
  EFI_STATUS (*WhichIde)(Self* self, uint32_t* channel, uint32_t* device);
};
