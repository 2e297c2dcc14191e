// The pages of a form set's forms, and the page from which each is entered.
#pragma once

#include <optional>

#include "browser/ifr/FormPackage.h"

namespace foyer {

class FormMap {
 public:
  /// `pages` has the page id of each form, in the package's order.
  static Result<FormMap> Build(const FormPackage& package, std::span<const uint16_t> pages);

  /// The page that a goto on this page leads to, when it is a form of the same form set. Form 0 is the next form.
  std::optional<uint16_t> DestinationOf(const IfrOpcode* ref, uint16_t fromPage) const;

  /// Of the n-th form: 0 for the first, else the page of the last goto to it. When there is none, or when its parents
  /// lead round in a circle, it is the first form's page.
  uint16_t ParentPageId(size_t form) const { return form == 0 ? 0 : forms_[forms_[form].Parent].Page; }

 private:
  struct Form {
    EFI_FORM_ID Id;
    uint16_t Page;
    size_t Parent = 0;  ///< A position in `forms_`.
    bool Mentioned = false;
  };

  std::optional<size_t> Find(EFI_FORM_ID id) const;
  std::optional<size_t> TargetOf(const IfrOpcode* ref, size_t from) const;
  bool ReachesFirstForm(size_t form) const;

  Vector<Form> forms_;
  EFI_GUID formSet_{};
};

}  // namespace foyer
