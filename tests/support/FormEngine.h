// The form engine on bare firmware, with setup data of a test's own and no screen.
#pragma once

#include "browser/data/SetupLists.h"
#include "tools/forms/Forms.h"

namespace foyer::test {

inline constexpr EFI_GUID TestVendor = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"_guid;
inline constexpr EFI_GUID OtherVendor = "F9E8D7C6-B5A4-9382-7160-5F4E3D2C1B0A"_guid;

/// A board's form set that has only the variables which setup data must have.
struct BareBoard : tools::FormSet {
  BareBoard();

  std::vector<tools::VarStore> Stores;
};

/// The firmware must be on.
void StartFormEngine(const tools::FormSet& board = BareBoard());

/// Null when there is none.
const PageRecord* FindPageTitled(std::string_view title);
const ControlRecord* FindControlPrompted(std::string_view prompt);

}  // namespace foyer::test
