#include "browser/forms/FormParser.h"

#include "browser/data/SetupData.h"
#include "browser/forms/ControlParser.h"
#include "browser/forms/FormMap.h"
#include "browser/forms/Limits.h"
#include "browser/forms/Question.h"
#include "browser/forms/VarStores.h"
#include "browser/setup/FormBrowser.h"
#include "core/lib/ByteReader.h"

namespace foyer {
namespace {

/// Follows a walk, and knows the outermost condition whose scope is open.
class OutermostCondition {
 public:
  void Meet(const ScopeWalk& walk) {
    if (opener_ != nullptr && walk.Depth() <= depth_) opener_ = nullptr;
    if (opener_ == nullptr && IsCondition(*walk)) {
      opener_ = *walk;
      depth_ = walk.Depth();
    }
  }

  const IfrOpcode* Get() const { return opener_; }

 private:
  const IfrOpcode* opener_ = nullptr;
  size_t depth_ = 0;
};

/// A form map takes the title of its standard method, or else of its first.
void ReadFormTitle(PageHead& page, const IfrOpcode* form) {
  if (Is(form, IfrOp::Form)) {
    page.TitleToken = GetFormTitle(form);
    return;
  }
  ByteReader methods(OpcodeTail<EFI_IFR_FORM_MAP>(form));
  page.TitleToken = methods.Peek<EFI_IFR_FORM_MAP_METHOD>()->MethodTitle;
  while (const auto method = methods.Read<EFI_IFR_FORM_MAP_METHOD>()) {
    if (method->MethodIdentifier != EFI_HII_STANDARD_FORM_GUID) continue;
    page.TitleToken = method->MethodTitle;
    page.Flags = page.Flags | PageFlags::StandardMap;
    return;
  }
}

/// In setup such a page is reached through a list of drivers. `SendForm` shows it directly.
PageFlags ForeignTopPageFlags(const EFI_GUID& formSet) {
  const bool listed = formSet != EFI_HII_USER_CREDENTIAL_FORMSET_GUID && formSet != EFI_HII_DRIVER_HEALTH_FORMSET_GUID;
  if (SendFormHandles().empty()) return listed ? PageFlags::Hidden | PageFlags::ForeignTop : PageFlags::Hidden;
  const EFI_GUID* wanted = SendFormSetGuid();
  return (wanted != nullptr ? *wanted == formSet : listed) ? PageFlags::None : PageFlags::Hidden;
}

bool HasValueExpressions(const IfrOpcode* opener) {
  for (const IfrOpcode* op : ScopeWalk(opener)) {
    if (Is(op, IfrOp::Map) || Is(op, IfrOp::Read) || Is(op, IfrOp::Write)) return true;
  }
  return false;
}

/// Whether the opcodes inside its scope belong to the control, and make no controls of their own.
bool FoldsScope(const IfrOpcode* op, ControlType type) {
  return op->Scope && type != ControlType::None && (type != ControlType::Subtitle || Is(NextOpcode(op), IfrOp::End));
}

/// Fills one page.
class FormBodyParser {
 public:
  FormBodyParser(SetupLists& lists, VarStoreMap& stores, const FormMap& forms, const PageHead& head)
      : lists_(lists), stores_(stores), forms_(forms), head_(head), page_(*lists.Page(head.PageId)) {}

  /// A condition around the form itself is the outermost one of all its controls.
  EFI_STATUS Parse(const IfrOpcode* form, const IfrOpcode* formCondition) {
    OutermostCondition condition;
    for (ScopeWalk walk(form); walk != walk.end();) {
      const IfrOpcode* op = *walk;
      condition.Meet(walk);
      if (IsVarStore(op)) TRY(stores_.ParseVarstoreOpcode(op));
      locked_ |= Is(op, IfrOp::Locked);
      if (Is(op, IfrOp::ModalTag)) head_.Flags = head_.Flags | PageFlags::Modal;

      const std::optional<ControlType> type = ControlTypeOf(op);
      if (type) TRY(AddControl(op, *type, formCondition != nullptr ? formCondition : condition.Get()));
      if (type && FoldsScope(op, *type)) {
        TRY(AddChecksInside(op));
        walk.Skip();
      } else {
        ++walk;
      }
    }
    return Publish();
  }

 private:
  /// They follow their question, and stand under no condition from outside it. Each check gets one record, also in a
  /// question that holds checks of both kinds, so that no check is made and reported twice.
  EFI_STATUS AddChecksInside(const IfrOpcode* question) {
    OutermostCondition condition;
    size_t opcodes = 1;
    for (ScopeWalk walk(question); walk != walk.end(); ++walk, ++opcodes) {
      condition.Meet(walk);
      if (IsCheck(*walk)) TRY(AddControl(*walk, *ControlTypeOf(*walk), condition.Get()));
    }
    foldedOpcodes_ += opcodes;
    return EFI_SUCCESS;
  }

  EFI_STATUS AddControl(const IfrOpcode* op, ControlType type, const IfrOpcode* condition) {
    ControlRecord control{.HiiHandle = head_.HiiHandle,
                          .VariableIndex = NoVariable,
                          .Type = type,
                          .PageId = head_.PageId,
                          .DestPageId = NoPage,
                          .Flags = locked_ ? ControlFlags::Visible | ControlFlags::ReadOnly : ControlFlags::Visible,
                          .ScopeOpcodeCount = foldedOpcodes_};
    control.Opcode = IsCheck(op) ? nullptr : op;
    control.Condition = Is(op, IfrOp::Rule) ? op : condition;
    if (Is(op, IfrOp::Ref)) {
      // A goto to a form that the form set lacks stays on its page; page 0 would be the hidden root page.
      control.DestPageId = forms_.DestinationOf(op, head_.PageId).value_or(head_.PageId);
    } else if (IsQuestion(op)) {
      control.VariableIndex = TRY(stores_.VariableOfQuestion(op));
    }
    if (Has(head_.Flags, PageFlags::StandardMap) && FoldsScope(op, type) && HasValueExpressions(op)) {
      control.Flags = control.Flags | ControlFlags::ValueExpressions;
    }
    const Buffer defaults = TRY(ParseQuestionOpcode(control));
    return controls_.Append(TRY(Keep(control, defaults)));
  }

  /// The lists free nothing, so a form that its driver rewrites again and again is written over its former records.
  Result<ControlRecord*> Keep(const ControlRecord& control, ByteSpan defaults) {
    const size_t position = controls_.size();
    if (position >= page_.Controls.size() || page_.Controls[position]->Size() != control.Size()) {
      return lists_.AddControl(control, defaults);
    }
    ControlRecord* former = page_.Controls[position];
    *former = control;
    CopyBytes({reinterpret_cast<uint8_t*>(former + 1), defaults.size()}, defaults);
    return former;
  }

  EFI_STATUS Publish() {
    if (!SameBytes(ContentBytes(controls_), ContentBytes(page_.Controls))) TRY(lists_.SetControls(page_, controls_));
    static_cast<PageHead&>(page_) = head_;
    CheckControlLimit(controls_.size());
    return EFI_SUCCESS;
  }

  SetupLists& lists_;
  VarStoreMap& stores_;
  const FormMap& forms_;
  PageHead head_;
  PageRecord& page_;
  Vector<ControlRecord*> controls_;
  uint16_t foldedOpcodes_ = 0;
  bool locked_ = false;
};

/// Brings the entry's pages into the order of its forms, adding those that are missing. The pages of forms that are
/// gone come last.
EFI_STATUS AssignPages(SetupLists& lists, FormSetEntry& entry) {
  size_t assigned = 0;
  for (const IfrOpcode* form : entry.Package.Forms()) {
    size_t at = assigned;
    while (at < entry.Pages.size() && lists.Page(entry.Pages[at])->FormId != FormIdOf(form)) ++at;
    if (at == entry.Pages.size()) {
      const PageHead empty{.FormId = FormIdOf(form), .PageId = static_cast<uint16_t>(lists.PageCount())};
      TRY(entry.Pages.Append(TRY(lists.AddPage(empty))));
    }
    std::swap(entry.Pages[assigned++], entry.Pages[at]);
  }
  return EFI_SUCCESS;
}

Result<uint16_t> FindOrAddGuidRecord(SetupLists& lists, const GuidRecord& wanted) {
  for (size_t index = 0; index < lists.GuidCount(); ++index) {
    if (*lists.Guid(index) == wanted) return index;
  }
  return lists.AddGuid(wanted);
}

void ReadClass(GuidRecord& record, const IfrOpcode* op) {
  const auto extension = ReadOpcode<EFI_IFR_GUID_EXTENSION>(op);
  if (extension.ExtendOpCode == IfrExtension::Class) record.Class = extension.Value;
  if (extension.ExtendOpCode == IfrExtension::SubClass) record.SubClass = extension.Value;
}

}  // namespace

bool IsInSetupData(const EFI_GUID& formSet) {
  for (const PageRecord* page : gSetupData.Lists.Pages()) {
    const GuidRecord* record = gSetupData.Lists.Guid(page->GuidIndex);
    if (record != nullptr && record->FormSetGuid == formSet) return true;
  }
  return false;
}

EFI_STATUS ParseFormPackage(SetupLists& lists, FormSetEntry& entry) {
  const EFI_IFR_FORM_SET formSet = entry.Package.Head();
  VarStoreMap stores(lists, entry);
  TRY(stores.AddImplicitStore(formSet.Guid));
  TRY(AssignPages(lists, entry));
  const FormMap forms = TRY(FormMap::Build(entry.Package, entry.Pages.Span().first(entry.Package.Forms().size())));

  GuidRecord guid{formSet.Guid};
  // The End of a condition nested in another one at this level leaves the outer one in force over the forms after it.
  OutermostCondition condition;
  size_t formNumber = 0;
  for (ScopeWalk walk(entry.Package.FormSet()); walk != walk.end();) {
    const IfrOpcode* op = *walk;
    condition.Meet(walk);
    if (IsVarStore(op)) TRY(stores.ParseVarstoreOpcode(op));
    if (Is(op, IfrOp::Guid)) ReadClass(guid, op);
    if (!IsForm(op)) {
      ++walk;
      continue;
    }

    PageHead page{.HiiHandle = entry.HiiHandle,
                  .GuidIndex = TRY(FindOrAddGuidRecord(lists, guid)),
                  .FormId = FormIdOf(op),
                  .PageId = entry.Pages[formNumber],
                  .ParentPageId = forms.ParentPageId(formNumber)};
    ReadFormTitle(page, op);
    if (formNumber++ == 0 && !IsInSetupData(formSet.Guid)) {
      page.TitleToken = formSet.FormSetTitle;
      page.Flags = page.Flags | ForeignTopPageFlags(formSet.Guid);
    }
    TRY(FormBodyParser(lists, stores, forms, page).Parse(op, condition.Get()));
    walk.Skip();
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
