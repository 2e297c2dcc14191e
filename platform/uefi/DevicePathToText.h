// The protocol that spells out device paths. The caller frees the texts.
#pragma once

#include "platform/uefi/Base.h"

struct EFI_DEVICE_PATH_TO_TEXT_PROTOCOL {
  static constexpr EFI_GUID Guid = "8B843E20-8132-4852-90CC-551A4E4A7F1C"_guid;

  CHAR16* (*ConvertDeviceNodeToText)(const EFI_DEVICE_PATH_PROTOCOL* node, BOOLEAN displayOnly, BOOLEAN allowShortcuts);
  CHAR16* (*ConvertDevicePathToText)(const EFI_DEVICE_PATH_PROTOCOL* path, BOOLEAN displayOnly, BOOLEAN allowShortcuts);
};
