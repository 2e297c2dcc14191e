// The NVAR variable store, the format of the board's defaults images. Records lie back to back from the start, and a
// table of GUIDs grows down from the end.
#pragma once

#include <string_view>

#include "core/lib/Flags.h"
#include "core/lib/Memory.h"

namespace foyer {

enum class NvarAttributes : uint8_t {
  AsciiName = 0x02,
  FullGuid = 0x04,  ///< Else a one-byte number into the table.
  DataOnly = 0x08,  ///< A later version, without GUID and name.
  ExtendedHeader = 0x10,
  Valid = 0x80,
  Erased = 0xFF,
};
FOYER_FLAGS(NvarAttributes)

/// Followed by the GUID, the terminated name, the data and the extended header.
struct [[gnu::packed]] NvarHeader {
  static constexpr uint32_t Magic = 0x5241564E;  // "NVAR"
  static constexpr uint32_t NoNext = 0xFFFFFF;

  uint32_t Signature;
  uint16_t Size;       ///< Of the whole record.
  uint32_t Next : 24;  ///< From this record to the variable's next version.
  NvarAttributes Attributes : 8;
};
static_assert(sizeof(NvarHeader) == 10);

/// The data of the variable's last sound version, inside `store`; EFI_NOT_FOUND when there is none.
Result<ByteSpan> GetVariableFromNvarStore(ByteSpan store, std::u16string_view name, const EFI_GUID& vendor);

}  // namespace foyer
