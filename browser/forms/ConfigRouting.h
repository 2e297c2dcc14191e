// Exchanging variables with the drivers that own them, as HII configuration strings.
#pragma once

#include "browser/data/Records.h"
#include "core/lib/DevicePath.h"
#include "platform/uefi/HiiConfigAccess.h"

namespace foyer {

/// Of the driver that published a form set.
Result<EFI_HII_CONFIG_ACCESS_PROTOCOL*> FindConfigAccess(EFI_HII_HANDLE handle);
Result<DevicePathView> GetHiiHandleDevicePath(EFI_HII_HANDLE handle);

/// "GUID=...&NAME=...&PATH=...", with the device path of the variable's driver.
Result<String> BuildConfigHeader(const VariableRecord& variable);

/// Exactly `width` bytes: a shorter answer is padded with zeros.
Result<Buffer> ReadVariableThroughHii(const VariableRecord& variable, size_t offset, size_t width);
/// Writes the whole variable.
EFI_STATUS WriteVariableThroughHii(const VariableRecord& variable, ByteSpan data);

/// The header, then the offset, width and value of the whole variable. A name/value store is EFI_UNSUPPORTED.
Result<String> BlockToConfigString(const VariableRecord& variable, ByteSpan block, std::u16string_view header);
/// The bytes of the first value, padded with zeros to its width.
Result<Buffer> ParseConfigValueString(std::u16string_view configuration);

/// Routes the configuration string of an action, if it has one.
EFI_STATUS RouteActionConfig(const ControlRecord& control);

}  // namespace foyer
