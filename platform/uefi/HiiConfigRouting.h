// The protocol that routes configuration strings to drivers, and converts between such strings and bytes.
#pragma once

#include "platform/uefi/Hii.h"

struct EFI_HII_CONFIG_ROUTING_PROTOCOL {
  static constexpr EFI_GUID Guid = "587E72D7-CC50-4F79-8209-CA291FC1A10F"_guid;
  using Self = EFI_HII_CONFIG_ROUTING_PROTOCOL;

  EFI_STATUS (*ExtractConfig)(const Self* self, const CHAR16* request, const CHAR16** progress, CHAR16** results);
  EFI_STATUS (*ExportConfig)(const Self* self, CHAR16** results);
  EFI_STATUS (*RouteConfig)(const Self* self, const CHAR16* configuration, const CHAR16** progress);
  EFI_STATUS (*BlockToConfig)(const Self* self, const CHAR16* request, const uint8_t* block, UINTN blockSize,
                              CHAR16** configuration, const CHAR16** progress);
  /// On success `blockSize` becomes the index of the last byte written.
  EFI_STATUS (*ConfigToBlock)(const Self* self, const CHAR16* configuration, uint8_t* block, UINTN* blockSize,
                              const CHAR16** progress);
  EFI_STATUS (*GetAltConfig)(const Self* self, const CHAR16* configuration, const EFI_GUID* guid, const CHAR16* name,
                             const EFI_DEVICE_PATH_PROTOCOL* path, const uint16_t* defaultId, CHAR16** answer);
};
