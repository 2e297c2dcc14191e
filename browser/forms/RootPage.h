// Page 0, which lists the top pages of every form set.
#pragma once

#include "browser/data/SetupLists.h"

namespace foyer {

class RootPage {
 public:
  /// Adds the page to empty lists, with its stored controls. They are not shown, and belong to no form set.
  EFI_STATUS Create(SetupLists& lists);

  /// A goto, behind a spacer, unless the page has one already. With `titled` it has an opcode that bears the page's
  /// title.
  EFI_STATUS AddGoto(SetupLists& lists, const PageHead& destination, bool titled);

 private:
  Vector<ControlRecord*> controls_;
  ControlRecord* spacer_ = nullptr;
  size_t storedCount_ = 0;
  size_t gotoCount_ = 0;
};

}  // namespace foyer
