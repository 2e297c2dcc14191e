#include "browser/forms/RootPage.h"

#include "browser/data/SetupData.h"
#include "browser/forms/Question.h"
#include "browser/forms/StoredPages.h"

namespace foyer {
namespace {

/// The goto that follows this many gets a second spacer.
constexpr size_t GotosBeforeGap = 7;

Result<const IfrOpcode*> MakeGotoOpcode(SetupLists& lists, EFI_STRING_ID prompt) {
  const EFI_IFR_REF ref{.Header = {.OpCode = IfrOp::Ref, .Length = sizeof(ref)}, .Question = {.Prompt = prompt}};
  return &(new (TRY(lists.Allocate(sizeof(ref))).data()) EFI_IFR_REF(ref))->Header;
}

}  // namespace

EFI_STATUS RootPage::Create(SetupLists& lists) {
  const PageRecord* stored = gSetupData.Lists.Page(0);
  if (stored == nullptr) return lists.AddPage({}).Status();

  for (const ControlRecord* control : stored->Controls) {
    ControlRecord* copy = TRY(CopyUnbound(lists, *control));
    copy->Flags = Without(copy->Flags, ControlFlags::Visible);
    TRY(controls_.Append(copy));
  }
  storedCount_ = controls_.size();
  if (!controls_.empty()) {
    spacer_ = controls_[0];
  } else if (gSetupData.FirstControl != nullptr) {
    spacer_ = TRY(CopyUnbound(lists, *gSetupData.FirstControl));
  }
  return lists.AddPage(*stored, controls_).Status();
}

EFI_STATUS RootPage::AddGoto(SetupLists& lists, const PageHead& destination, bool titled) {
  for (const ControlRecord* control : controls_.Span().subspan(storedCount_)) {
    if (control != spacer_ && control->DestPageId == destination.PageId) return EFI_SUCCESS;
  }
  ControlRecord entry{.HiiHandle = destination.HiiHandle,
                      .VariableIndex = NoVariable,
                      .Type = ControlType::Goto,
                      .DestPageId = destination.PageId,
                      .Flags = ControlFlags::Visible};
  if (titled) entry.Opcode = TRY(MakeGotoOpcode(lists, destination.TitleToken));

  const size_t spacers = gotoCount_++ == GotosBeforeGap ? 2 : 1;
  for (size_t i = 0; i < spacers && spacer_ != nullptr; ++i) TRY(controls_.Append(spacer_));
  TRY(controls_.Append(TRY(lists.AddControl(entry))));
  return lists.SetControls(*lists.Page(0), controls_);
}

}  // namespace foyer
