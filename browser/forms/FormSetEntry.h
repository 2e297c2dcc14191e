// A form set that takes part in a setup run.
#pragma once

#include "browser/ifr/FormPackage.h"

namespace foyer {

/// The bytes that a question without a store has been given in the value cache.
struct ScratchField {
  EFI_QUESTION_ID Question;
  uint16_t Offset;
  uint16_t Width;
};

struct FormSetEntry {
  EFI_HII_HANDLE HiiHandle;
  /// Its controls point into this. Empty once the form set has been removed.
  FormPackage Package;
  /// Every page that it has had, the first form's first. A form that comes back gets its page back, so the page ids
  /// that gotos and the screen hold stay right.
  Vector<uint16_t> Pages;
  /// Kept, so that such a question keeps its value when the form set is updated.
  Vector<ScratchField> ScratchFields;
  /// Whether it is shown through the pages of the setup data, and not from its IFR.
  bool UsesStoredPages = false;
};

}  // namespace foyer
