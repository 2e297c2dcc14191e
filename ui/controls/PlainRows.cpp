#include "ui/controls/PlainRows.h"

#include <algorithm>

#include "browser/forms/Callbacks.h"
#include "browser/forms/ConfigRouting.h"
#include "browser/forms/ControlDefaults.h"
#include "core/lib/HiiString.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextRuns.h"

namespace foyer {
namespace {

constexpr EFI_DEFAULT_ID NoDefaultStore = 0xFFFF;
constexpr uint8_t FewestTicksBetweenPolls = 20;

int ShownWidth(std::u16string_view text) { return GetStringPixelWidth(GetPlainText(text).ValueOr(), BodyFont()); }

/// A second text that is too long for its column starts further left, as far as the prompt leaves room, so that its
/// end is shown rather than cut at the row's edge.
int SecondColumnOf(Rect row, std::u16string_view prompt, std::u16string_view second) {
  const ScreenLayout& layout = ActiveLayout();
  const int column = row.X + layout.TextControlMetrics.Width + layout.TextControlMetrics.ExtraHeight;
  const int behindPrompt = row.X + ShownWidth(prompt) + layout.PromptValueGap;
  return std::min(column, std::max(behindPrompt, row.Right() - ShownWidth(second)));
}

}  // namespace

EFI_STATUS UiText::Draw() {
  if (!IsShown() || IsGrayedOut() || !Is(Record.Opcode, IfrOp::Text)) return EFI_UNSUPPORTED;
  // Drivers change these texts while the page is showing.
  const auto statement = ReadOpcode<EFI_IFR_TEXT>(Record.Opcode);
  const String prompt = HiiGetString(Record.HiiHandle, statement.Prompt);
  const String second = HiiGetString(Record.HiiHandle, statement.TextTwo);

  const TextStyle style = {BodyFont(), TextLayoutFlags::Left | TextLayoutFlags::Ellipsis};
  const int split = second.empty() ? Bounds.Right() : SecondColumnOf(Bounds, prompt, second);
  TRY(DrawStringAt({Bounds.X, Bounds.Y, split - Bounds.X, Bounds.Height}, prompt, style));
  return DrawStringAt({split, Bounds.Y, Bounds.Right() - split, Bounds.Height}, second, style);
}

EFI_STATUS UiText::HandleAction(ActionRecord& action) {
  return action.IsTimer() && refresh_.Elapsed(Record) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS UiPromptItem::Initialize(const ControlRecord& record) {
  TRY(UiSetupControl::Initialize(record));
  // A row of the root page is no statement of any form, but its header carries a help text all the same.
  if (Record.HelpToken == 0) Record.HelpToken = ReadOpcode<EFI_IFR_STATEMENT>(Record.Opcode).Help;
  return EFI_SUCCESS;
}

EFI_STATUS UiPromptItem::Draw() {
  if (!IsShown()) return EFI_UNSUPPORTED;
  // Every statement and every question begins as a text statement does.
  const String prompt = HiiGetString(Record.HiiHandle, ReadOpcode<EFI_IFR_TEXT>(Record.Opcode).Prompt);
  return DrawControlText(RowArea(Bounds.Width), prompt.empty() ? u" " : prompt.View(), BodyFont(), Focused,
                         IsGrayedOut());
}

EFI_STATUS UiPromptItem::HandleAction(ActionRecord& action) {
  return action.CodeIn(Bounds) == ActionEnter ? Press() : EFI_UNSUPPORTED;
}

EFI_STATUS UiResetButton::Press() {
  if (!Is(Record.Opcode, IfrOp::ResetButton)) return EFI_UNSUPPORTED;
  const EFI_DEFAULT_ID store = ReadOpcode<EFI_IFR_RESET_BUTTON>(Record.Opcode).DefaultId;
  return store == NoDefaultStore ? EFI_UNSUPPORTED : LoadDefaultStore(Record, store);
}

EFI_STATUS UiActionItem::Initialize(const ControlRecord& record) {
  ticksToRefresh_ = record.RefreshRate();
  return UiPromptItem::Initialize(record);
}

EFI_STATUS UiActionItem::Press() {
  RouteActionConfig(Record);
  if (IsInteractive() && !IsRetired()) {
    SnapshotControlValue(nullptr);
    InvokeControlCallback(Record, EFI_BROWSER_ACTION_CHANGED);
  }
  return EFI_SUCCESS;
}

EFI_STATUS UiActionItem::HandleAction(ActionRecord& action) {
  if (!action.IsTimer()) return UiPromptItem::HandleAction(action);
  if (--ticksToRefresh_ != 0) return EFI_UNSUPPORTED;
  ticksToRefresh_ = Record.RefreshRate();
  if (!IsInteractive() || GetSuppressIfValue(Record) != PolledActionMark) return EFI_SUCCESS;
  ticksToRefresh_ = std::max(ticksToRefresh_, FewestTicksBetweenPolls);
  return InvokeActionCallback(Record);
}

}  // namespace foyer
