// Which of the board's pages are top-level pages, and which of them are the header's tabs.
#pragma once

#include <span>

#include "platform/SetupForms.h"

namespace foyer {

struct PageHead;

/// True for that form of the board's own form set.
bool IsSetupForm(const PageHead& page, uint16_t formId);

/// True for the forms that stand at the top, whatever the setup data says.
bool IsTopLevelForm(const PageHead& page);

/// Runs each time setup starts.
void ArrangeTopLevelPages();

/// The forms of the tabs, in order. Empty until setup has run in a boot flow that has a list of its own.
std::span<const uint16_t> MenuTabs();

}  // namespace foyer
