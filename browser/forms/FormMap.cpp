#include "browser/forms/FormMap.h"

namespace foyer {

Result<FormMap> FormMap::Build(const FormPackage& package, std::span<const uint16_t> pages) {
  FormMap map;
  map.formSet_ = package.Head().Guid;
  for (size_t form = 0; form < pages.size(); ++form) {
    TRY(map.forms_.Append({FormIdOf(package.Forms()[form]), pages[form]}));
  }

  // A circle is broken at the form that is mentioned first, since that is nearest to the top.
  Vector<size_t> byFirstMention;
  const auto mention = [&](size_t form) {
    return std::exchange(map.forms_[form].Mentioned, true) ? EFI_SUCCESS : byFirstMention.Append(form);
  };
  for (size_t form = 0; form < pages.size(); ++form) {
    TRY(mention(form));
    for (const IfrOpcode* op : ScopeWalk(package.Forms()[form])) {
      const auto target = Is(op, IfrOp::Ref) ? map.TargetOf(op, form) : std::nullopt;
      if (!target || *target == form) continue;
      TRY(mention(*target));
      map.forms_[*target].Parent = form;
    }
  }
  for (const size_t form : byFirstMention) {
    if (!map.ReachesFirstForm(form)) map.forms_[form].Parent = 0;
  }
  return map;
}

std::optional<uint16_t> FormMap::DestinationOf(const IfrOpcode* ref, uint16_t fromPage) const {
  for (size_t form = 0; form < forms_.size(); ++form) {
    if (forms_[form].Page == fromPage) {
      return TargetOf(ref, form).transform([this](size_t to) { return forms_[to].Page; });
    }
  }
  return {};
}

std::optional<size_t> FormMap::Find(EFI_FORM_ID id) const {
  for (size_t form = 0; form < forms_.size(); ++form) {
    if (forms_[form].Id == id) return form;
  }
  return {};
}

/// Form 0 stands for the form that comes next.
std::optional<size_t> FormMap::TargetOf(const IfrOpcode* ref, size_t from) const {
  const auto target = ReadOpcode<EFI_IFR_REF3>(ref);
  if (ref->Length < sizeof(EFI_IFR_REF) || (target.FormSetId != EFI_GUID{} && target.FormSetId != formSet_)) return {};
  if (target.FormId == 0 && from + 1 < forms_.size()) return from + 1;
  return Find(target.FormId);
}

bool FormMap::ReachesFirstForm(size_t form) const {
  for (size_t steps = 0; form != 0 && steps < forms_.size(); ++steps) form = forms_[form].Parent;
  return form == 0;
}

}  // namespace foyer
