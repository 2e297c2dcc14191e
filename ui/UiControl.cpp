#include "ui/UiControl.h"

#include "browser/forms/Conditions.h"
#include "core/HookTable.h"

namespace foyer {

EFI_STATUS UiControl::Initialize(const ControlRecord& record) {
  if (record.Opcode == nullptr || !Has(record.Flags, ControlFlags::Visible)) return EFI_UNSUPPORTED;
  Record = record;
  return EFI_SUCCESS;
}

EFI_STATUS UiControl::SetFocus(bool focus) {
  Focused = focus;
  return EFI_SUCCESS;
}

void UiControl::SetPosition(Point position) { Bounds = Rect::At(position, Bounds.Size()); }

void UiControl::SetDimensions(Extent size) { Bounds = Rect::At(Bounds.Origin(), size); }

Point UiControl::PointerRest() const {
  constexpr int FromRightEdge = 40;
  return {Bounds.Right() - FromRightEdge, Bounds.Center().Y};
}

bool UiControl::IsShown() const {
  const ConditionResult condition = CheckControlCondition(Record);
  return condition == ConditionResult::Normal || condition == ConditionResult::GrayedOut;
}

void UiControl::TakeBoardColors() { Colors = CallGetColorsHook(); }

bool UiControl::IsGrayedOut() const { return CheckControlCondition(Record) == ConditionResult::GrayedOut; }

}  // namespace foyer
