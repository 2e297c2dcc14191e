#include "board/identity/BoardIdentity.h"

#include "core/lib/Services.h"

namespace foyer {

const BoardIdentityRecord* LocateBoardIdentity() { return LocateProtocol<const BoardIdentityRecord>(); }

uint32_t GetRunningFirmwareVersion() {
  const BoardIdentityRecord* board = LocateBoardIdentity();
  if (board == nullptr) return 0;
  const auto suffix = static_cast<int8_t>(board->VersionSuffix);
  return ((uint32_t{board->MajorVersion} << 16) + (uint32_t{board->MinorVersion} << 8) + suffix) & 0xFFFFFF;
}

}  // namespace foyer
