#include "ui/controls/SetupControl.h"

#include "browser/data/Caches.h"
#include "browser/forms/Callbacks.h"
#include "browser/forms/Conditions.h"
#include "browser/forms/PageValues.h"
#include "browser/setup/Saving.h"
#include "core/lib/Language.h"
#include "core/lib/Variable.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "ui/application/Application.h"

namespace foyer {

bool RefreshCountdown::Elapsed(const ControlRecord& record) {
  if (record.RefreshRate() == 0 || ++ticks_ < record.RefreshRate()) return false;
  ticks_ = 0;
  return true;
}

EFI_STATUS UiSetupControl::Initialize(const ControlRecord& record) {
  TRY(UiControl::Initialize(record));
  TakeBoardColors();
  if (const EFI_STRING_ID help = GetQuestionHelp(Record.Opcode); help != 0) Record.HelpToken = help;
  return EFI_SUCCESS;
}

EFI_STATUS UiSetupControl::SetFocus(bool focus) {
  if (focus && CheckControlCondition(Record) != ConditionResult::Normal) return EFI_UNSUPPORTED;
  return UiControl::SetFocus(focus);
}

void UiSetupControl::SetDimensions(Extent size) {
  UiControl::SetDimensions({size.Width, size.Height + ActiveLayout().RowPadding + ActiveLayout().RowSpacing});
}

Rect UiSetupControl::RowArea(int width) const {
  const int height = ActiveLayout().RowHeight;
  return {Bounds.X, Bounds.Y + (Bounds.Height - height) / 2, width, height};
}

EFI_STATUS UiSetupControl::DrawPrompt(bool grayedOut) const {
  const Rect area = RowArea(ActiveLayout().PromptWidth);
  TRY(CreateMarkerIconLayer({ActiveLayout().ItemsArea.X, area.Y}, area.Height));
  const String prompt = HiiGetString(Record.HiiHandle, GetQuestionPrompt(Record.Opcode));
  return DrawControlText(area, prompt, BodyFont(), Focused, grayedOut);
}

void UiValueChangeCallback(const ControlRecord& question, ByteSpan value) {
  if (question.VariableIndex >= VariableCount()) return;
  SetCachedField(question.VariableIndex, GetQuestionVarOffset(question), value);
  if (Has(question.Flags, ControlFlags::ResetRequired)) gResetAtExit = true;
  if (question.VariableIndex == FixedVariable::Language) AdoptStoredLanguage();
}

void UiValueControl::CommitValue(ByteSpan value, uint8_t numericType) const {
  SnapshotControlValue(&Record);
  StoreValue(value);
  if (IsInteractive()) InvokeControlCallback(Record, EFI_BROWSER_ACTION_CHANGED, numericType);
}

EFI_STATUS UiValueControl::SyncWhenDue() {
  UiPage* page = CurrentUiPage();
  if (page == nullptr || page->HasActiveEdit() || !refresh_.Elapsed(Record)) return EFI_UNSUPPORTED;
  return SyncControlValue(Record);
}

}  // namespace foyer
