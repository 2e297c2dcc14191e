// The bytes of a `Boot####` or `Driver####` variable, and of a `Key####` variable.
#pragma once

#include "core/lib/DevicePath.h"
#include "core/lib/Flags.h"

namespace foyer {

/// The file that removable media boot from.
inline constexpr std::u16string_view DefaultBootFile = u"\\EFI\\BOOT\\BOOTX64.EFI";

enum class LoadOptionAttributes : uint32_t { None = 0, Active = 1, Hidden = 8, Application = 0x100 };
FOYER_FLAGS(LoadOptionAttributes)

/// The spans lie inside the variable's bytes.
struct LoadOption {
  LoadOptionAttributes Attributes;
  String Description;
  /// Begins with `Path`; further paths may follow.
  ByteSpan FilePathList;
  DevicePathView Path;
  ByteSpan OptionalData;
};

Result<LoadOption> ParseLoadOption(ByteSpan bytes);
Result<Buffer> BuildLoadOption(LoadOptionAttributes attributes, std::u16string_view description, ByteSpan filePathList,
                               ByteSpan optionalData = {});

enum class OptionKind : uint8_t { Boot, Driver };

/// "Boot0001" or "Driver0001".
struct OptionVariableName {
  OptionVariableName(OptionKind kind, uint16_t number);
  operator const CHAR16*() const { return Text; }

  CHAR16 Text[11];
};

/// The option numbers in the bytes of an order variable.
Result<Vector<uint16_t>> OrderFromBytes(ByteSpan bytes);
/// `BootOrder` or `DriverOrder` in NVRAM. One that does not exist reads as empty.
Result<Vector<uint16_t>> ReadStoredOrder(OptionKind kind);
EFI_STATUS WriteStoredOrder(OptionKind kind, std::span<const uint16_t> order);

/// The head of a `Key####` variable. `KeyCount` keys follow.
struct [[gnu::packed]] KeyOptionHeader {
  uint32_t Revision : 8;
  uint32_t Shift : 1;
  uint32_t Control : 1;
  uint32_t Alt : 1;
  uint32_t Logo : 1;
  uint32_t Menu : 1;
  uint32_t SysReq : 1;
  uint32_t Reserved : 16;
  uint32_t KeyCount : 2;
  /// Of the whole `Boot####` variable, as it was when the key was given to it.
  uint32_t BootOptionCrc;
  uint16_t BootOption;
};
static_assert(sizeof(KeyOptionHeader) == 10);

}  // namespace foyer
