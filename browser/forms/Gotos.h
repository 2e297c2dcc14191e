// The gotos whose destination lies outside their own form set, or can be known only once every page exists.
#pragma once

namespace foyer {

/// Fills in `DestPageId` and `FocusQuestionId` throughout the current lists.
void ResolveRefTargets();

}  // namespace foyer
