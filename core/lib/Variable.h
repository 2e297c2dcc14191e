// Reading and writing UEFI variables.
#pragma once

#include "core/lib/FunctionRef.h"
#include "core/lib/Vector.h"
#include "platform/uefi/SystemTable.h"

namespace foyer {

/// The attribute sets in use.
inline constexpr uint32_t VolatileBoot = EFI_VARIABLE_BOOTSERVICE_ACCESS;
inline constexpr uint32_t VolatileRuntime = VolatileBoot | EFI_VARIABLE_RUNTIME_ACCESS;
inline constexpr uint32_t PersistentBoot = VolatileBoot | EFI_VARIABLE_NON_VOLATILE;
inline constexpr uint32_t PersistentRuntime = VolatileRuntime | EFI_VARIABLE_NON_VOLATILE;

/// The whole variable. One zero byte follows the data, outside the buffer's size.
Result<Buffer> GetVariableAlloc(const CHAR16* name, const EFI_GUID& vendor, uint32_t* attributes = nullptr);

/// Reads into `data` and answers the variable's size; EFI_BUFFER_TOO_SMALL when it is larger.
Result<size_t> ReadVariableInto(const CHAR16* name, const EFI_GUID& vendor, MutableByteSpan data,
                                uint32_t* attributes = nullptr);

/// The variable as a number or record. A shorter variable leaves the rest zero; a longer one is EFI_BUFFER_TOO_SMALL.
template <typename T>
Result<T> ReadVariable(const CHAR16* name, const EFI_GUID& vendor, uint32_t* attributes = nullptr) {
  T value{};
  TRY(ReadVariableInto(name, vendor, MutableBytesOf(value), attributes));
  return value;
}

EFI_STATUS WriteVariable(const CHAR16* name, const EFI_GUID& vendor, uint32_t attributes, ByteSpan data);
EFI_STATUS DeleteVariable(const CHAR16* name, const EFI_GUID& vendor, uint32_t attributes = 0);

/// Visits every variable, until `visit` fails. It must not write any.
EFI_STATUS ForEachVariableName(FunctionRef<EFI_STATUS(const CHAR16* name, const EFI_GUID& vendor)> visit);

}  // namespace foyer
