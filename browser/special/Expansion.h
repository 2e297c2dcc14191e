// Turning a page's templates into one row for each item of their lists, and naming its special gotos.
#pragma once

#include "browser/data/SetupLists.h"
#include "core/lib/FunctionRef.h"

namespace foyer {

bool HasSpecialControls(const PageRecord& page);

/// Takes a row, and the opcodes that it points into when they were made for it.
using RowSink = FunctionRef<void(const ControlRecord& control, Buffer opcodes)>;

/// Yields the page's rows in order. The texts of the rows that an earlier call generated end here.
void ExpandPage(const PageRecord& page, RowSink addRow);

}  // namespace foyer
