// Which of the board's pages are top-level pages, and which of them are the header's tabs.
#pragma once

#include <span>

#include "platform/uefi/Base.h"

namespace foyer {

struct PageRecord;

/// The forms of the board's own form set that the driver knows by number.
enum class SetupForm : uint16_t {
  Root = 10000,
  Tab1 = 10176,
  Tab2 = 10177,
  Tab3 = 10011,
  Tab4 = 10014,
  Tab5 = 10026,
  Tab6 = 10200,
  Tab7 = 10198,
  Tab8 = 10204,
};

bool IsSetupForm(const PageRecord& page, SetupForm form);

/// Runs each time setup starts.
void ArrangeTopLevelPages();

/// The tabs in their order. Empty when setup was first entered by a boot flow that has no list of its own.
std::span<const SetupForm> MenuTabs();

}  // namespace foyer
