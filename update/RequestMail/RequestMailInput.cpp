// Input on the request page: which area an action reaches, how Tab and the pointer move the focus, and the issue
// selector with its grouped list.
#include <algorithm>

#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "graphics/text/Lines.h"
#include "update/RequestMail/RequestMail.h"

namespace foyer {
namespace {

using enum RequestMailFieldLocate;

/// A click into a text area counts, for Tab, as the keyboard's arrival there.
RequestMailFieldLocate AsKeyArea(RequestMailFieldLocate locate) {
  if (locate >= MOUSE_MAIN_AREA && locate <= MOUSE_OS_AREA) {
    return static_cast<RequestMailFieldLocate>(static_cast<uint32_t>(locate) + 8);
  }
  return locate;
}

}  // namespace

UiButton* RequestMailPage::ButtonOf(RequestMailFieldLocate locate) {
  switch (locate) {
    case ISSUE_ITEM_SEL_FIELD: return &issueButton_;
    case ATTACHED_BUTTON: return &attachButton_;
    case REMOVED_BUTTON: return &removeButton_;
    case OK_BUTTON: return &submitButton_;
    case CANCEL_BUTTON: return &cancelButton_;
    default: return nullptr;
  }
}

void RequestMailPage::FocusOn(RequestMailFieldLocate to) {
  if (UiButton* old = ButtonOf(fieldLocate_)) old->SetFlags(ButtonFlags::Highlighted, false);
  fieldLocate_ = to;
  if (UiButton* button = ButtonOf(to)) {
    button->SetFlags(ButtonFlags::Highlighted, true);
    focusTarget_ = button->Bounds;
    return;
  }
  if (to == KEY_MAIN_AREA) {
    focusTarget_ = descriptionBox_;
  } else if (const RequestMailTextField* field = FocusedField()) {
    focusTarget_ = field->Box;
  }
  focusMoved_ = true;
  UpdateCaret(nullptr);
}

void RequestMailPage::MoveFocusOn(RequestMailFieldLocate from) {
  PrintFieldLocate(0x5100);
  switch (AsKeyArea(from)) {
    case KEY_NAME_AREA: FocusOn(KEY_PHONE_AREA); break;
    case KEY_PHONE_AREA: FocusOn(KEY_COUNTRY_AREA); break;
    case KEY_COUNTRY_AREA: FocusOn(KEY_MAIL_ADDRESS_AREA); break;
    case KEY_MAIL_ADDRESS_AREA: FocusOn(KEY_SN_AREA); break;
    case KEY_SN_AREA: FocusOn(KEY_OS_AREA); break;
    case KEY_OS_AREA: FocusOn(KEY_SUBJECT_AREA); break;
    case KEY_SUBJECT_AREA: FocusOn(ATTACHED_BUTTON); break;
    case ATTACHED_BUTTON: FocusOn(attachmentCount_ != 0 ? REMOVED_BUTTON : ISSUE_ITEM_SEL_FIELD); break;
    case REMOVED_BUTTON: FocusOn(ISSUE_ITEM_SEL_FIELD); break;
    case ISSUE_ITEM_SEL_FIELD: FocusOn(KEY_MAIN_AREA); break;
    case KEY_MAIN_AREA: FocusOn(OK_BUTTON); break;
    case OK_BUTTON: FocusOn(CANCEL_BUTTON); break;
    default: FocusOn(KEY_NAME_AREA); break;
  }
}

EFI_STATUS RequestMailPage::ButtonAction(ActionRecord& action, UiButton& button, RequestMailFieldLocate locate) {
  if (button.HandleAction(action) == EFI_SUCCESS) {
    focusTarget_ = button.Bounds;
    fieldLocate_ = locate;
    const bool closes = locate == OK_BUTTON || locate == CANCEL_BUTTON;
    return closes && closeRequested_ ? EFI_ABORTED : EFI_SUCCESS;
  }
  if (fieldLocate_ == locate && action.KeyCode() == ActionTab && focusTarget_.Origin() == button.Bounds.Origin()) {
    MoveFocusOn(locate);
    return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}

EFI_STATUS RequestMailPage::ButtonsAction(ActionRecord& action) {
  if (listOpen_) return EFI_UNSUPPORTED;
  EFI_STATUS status = ButtonAction(action, submitButton_, OK_BUTTON);
  if (status == EFI_UNSUPPORTED) status = ButtonAction(action, cancelButton_, CANCEL_BUTTON);
  if (status == EFI_UNSUPPORTED) status = ButtonAction(action, attachButton_, ATTACHED_BUTTON);
  if (status == EFI_UNSUPPORTED && attachmentCount_ != 0) {
    status = ButtonAction(action, removeButton_, REMOVED_BUTTON);
    // Once the file is gone, so is Remove: the focus goes back to Attach.
    if (attachmentCount_ == 0 && fieldLocate_ == REMOVED_BUTTON) {
      removeButton_.SetFlags(ButtonFlags::Highlighted, false);
      FocusOn(ATTACHED_BUTTON);
    }
  }
  return status;
}

EFI_STATUS RequestMailPage::FieldAction(ActionRecord& action, RequestMailTextField& field) {
  if (action.IsMouse()) {
    if (action.Code() == ActionEscape) return EFI_ABORTED;
    if (!action.IsMouseIn(field.Box) || action.Code() != ActionMouseClick) return EFI_UNSUPPORTED;
    const bool subject = field.Index == static_cast<uint16_t>(ContactField::Subject);
    fieldLocate_ = subject ? MOUSE_SUBJECT_AREA : static_cast<RequestMailFieldLocate>(field.Index + 8U);
    focusMoved_ = true;
    FieldClick(action, field);
    field.Cursor = static_cast<uint16_t>(std::min<size_t>(field.Cursor, field.Text.size()));
    UpdateCaret(&action);
    focusTarget_ = field.Box;
    return EFI_SUCCESS;
  }
  if (!action.IsKey() || FocusedField() != &field) return EFI_UNSUPPORTED;
  const bool tab = action.Code() == ActionTab;
  const EFI_STATUS status = FieldKey(action, field);
  if (status == EFI_SUCCESS && !tab) UpdateCaret(&action);
  return status;
}

EFI_STATUS RequestMailPage::FieldsAction(ActionRecord& action) {
  for (RequestMailTextField& field : fields_) {
    const EFI_STATUS status = FieldAction(action, field);
    if (status == EFI_SUCCESS || status == EFI_ABORTED) return status;
  }
  return EFI_UNSUPPORTED;
}

EFI_STATUS RequestMailPage::DescriptionAction(ActionRecord& action) {
  if (action.IsMouse()) {
    if (action.Code() == ActionEscape) return EFI_ABORTED;
    const bool dragging = scrollBarShown_ && editorScrollBar_.IsDragging();
    if (!action.IsMouseIn(descriptionBox_) && !dragging) return EFI_UNSUPPORTED;
    if (scrollBarShown_ && editorScrollBar_.HandleAction(action) == EFI_SUCCESS) {
      focusTarget_ = descriptionBox_;
      return EFI_SUCCESS;
    }
    if (action.Code() != ActionMouseClick || !action.IsMouseIn(descriptionBox_)) return EFI_UNSUPPORTED;
    fieldLocate_ = MOUSE_MAIN_AREA;
    focusMoved_ = true;
    UpdateCaret(&action);
    focusTarget_ = descriptionBox_;
    return EFI_SUCCESS;
  }
  if (!action.IsKey() || (fieldLocate_ != KEY_MAIN_AREA && fieldLocate_ != MOUSE_MAIN_AREA)) return EFI_UNSUPPORTED;
  const bool tab = action.Code() == ActionTab;
  const EFI_STATUS status = DescriptionKey(action);
  if (status == EFI_SUCCESS && !tab) UpdateCaret(&action);
  return status;
}

EFI_STATUS RequestMailPage::NoteHover(const ActionRecord& action) {
  if (!action.IsMouse()) return EFI_UNSUPPORTED;
  if (action.IsMouseIn(noteBox_)) {
    noteTooltipShown_ = true;
    return EFI_SUCCESS;
  }
  if (!noteTooltipShown_) return EFI_UNSUPPORTED;
  noteTooltipShown_ = false;
  return EFI_SUCCESS;
}

EFI_STATUS RequestMailPage::AreasAction(ActionRecord& action) {
  EFI_STATUS status = ButtonsAction(action);
  if (status != EFI_UNSUPPORTED) return status;
  status = FieldsAction(action);
  if (status != EFI_UNSUPPORTED) return status;
  status = DescriptionAction(action);
  if (status != EFI_UNSUPPORTED) return status;
  return NoteHover(action);
}

// The issue selector.

void RequestMailPage::IssuePressed() {
  fieldLocate_ = ISSUE_ITEM_SEL_FIELD;
  listOpen_ = true;
}

void RequestMailPage::CloseList() {
  listOpen_ = false;
  fieldLocate_ = ISSUE_ITEM_SEL_FIELD;
}

void RequestMailPage::ChooseIssue(size_t entry) {
  const EFI_STRING_ID token = tables_->IssueEntries[entry];
  const String text = HiiGetString(gHiiHandle, token);
  const size_t fitting = GetFittingCharCount(text, layout_->Font, rowTextWidth_);
  String shown =
      String::Copy(text.View().substr(0, fitting < text.size() && fitting >= 3 ? fitting - 3 : fitting)).ValueOr();
  if (fitting < text.size() && Failed(shown.Append(u"..."))) return;
  issueText_ = std::move(shown);
  issueTextEnglish_ = HiiGetString(gHiiHandle, token, English);
}

Result<size_t> RequestMailPage::EntryRows(size_t entry) const {
  const String text = HiiGetString(gHiiHandle, tables_->IssueEntries[entry]);
  const WrappedLines wrapped = TRY(WrapTextToWidth(text, layout_->Font, rowTextWidth_));
  return static_cast<size_t>(std::max(wrapped.LineCount, 1));
}

size_t RequestMailPage::VisibleEntries() const { return std::min(visibleRows_, shownEntryCount_); }

void RequestMailPage::ShowIssueAt(size_t entry) {
  if (!listBuilt_ || shownEntryCount_ == 0) return;
  const size_t view = VisibleEntries();
  entry = std::min(entry, shownEntryCount_ - 1);
  firstEntry_ = std::min(entry, shownEntryCount_ - view);
  // Entries may take several rows: the view moves on until the entry's rows fit in it.
  size_t before = 0;
  for (size_t e = firstEntry_; e < entry; ++e) before += EntryRows(e).ValueOr(1);
  const size_t own = EntryRows(entry).ValueOr(1);
  while (firstEntry_ < entry && before + own > visibleRows_) before -= EntryRows(firstEntry_++).ValueOr(1);
  lastEntry_ = std::min(firstEntry_ + view - 1, shownEntryCount_ - 1);
  selectedRow_ = before;
}

void RequestMailPage::StepClosedSelector(bool forward) {
  const auto table = RequestMailIssueTable();
  const auto choosable = [&](size_t entry) { return table[entry].Shown != 0 && table[entry].Selectable != 0; };
  if (forward) {
    if (issueIndex_ + 1 < shownEntryCount_) ++issueIndex_;
    size_t entry = issueIndex_;
    while (entry + 1 < table.size() && !choosable(entry)) ++entry;
    if (choosable(entry)) {
      ChooseIssue(entry);
      issueIndex_ = entry;
    }
  } else {
    if (issueIndex_ > 0) --issueIndex_;
    size_t entry = issueIndex_;
    while (entry > 0 && !choosable(entry)) --entry;
    if (entry > 0) {
      ChooseIssue(entry);
    }
    issueIndex_ = entry;
  }
  ShowIssueAt(issueIndex_);
}

EFI_STATUS RequestMailPage::IssueButtonAction(ActionRecord& action) {
  if (listOpen_) return EFI_UNSUPPORTED;
  if (issueButton_.HandleAction(action) == EFI_SUCCESS) {
    focusTarget_ = issueButton_.Bounds;
    fieldLocate_ = ISSUE_ITEM_SEL_FIELD;
    return EFI_SUCCESS;
  }
  if (fieldLocate_ != ISSUE_ITEM_SEL_FIELD || !action.IsKey()) return EFI_UNSUPPORTED;
  switch (action.Code()) {
    case ActionTab:
      if (focusTarget_.Origin() != issueButton_.Bounds.Origin()) return EFI_UNSUPPORTED;
      FocusOn(KEY_MAIN_AREA);
      return EFI_SUCCESS;
    case ActionEnter: listOpen_ = true; return EFI_SUCCESS;
    case ActionDown:
    case ActionPlus: StepClosedSelector(true); return EFI_SUCCESS;
    case ActionUp:
    case ActionMinus: StepClosedSelector(false); return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

void RequestMailPage::MoveListSelection(UiActionCode code) {
  const size_t view = VisibleEntries();
  const size_t lastFirst = shownEntryCount_ - view;
  switch (code) {
    case ActionUp:
    case ActionMinus:
      if (selectedRow_ > 0) {
        --selectedRow_;
      } else if (firstEntry_ > 0) {
        --firstEntry_;
      }
      break;
    case ActionDown:
    case ActionPlus:
      if (selectedRow_ + 1 >= rowsUsed_) {
        firstEntry_ = std::min(firstEntry_ + 1, lastFirst);
      } else {
        ++selectedRow_;
      }
      break;
    case ActionPageUp: firstEntry_ = firstEntry_ >= view ? firstEntry_ - view + 1 : 0; break;
    default: firstEntry_ = std::min(firstEntry_ + view - 1, lastFirst); break;
  }
  lastEntry_ = std::min(firstEntry_ + view - 1, shownEntryCount_ - 1);
  // The rows of the new view, wrapped as the drawing wraps them.
  size_t row = 0;
  for (size_t entry = firstEntry_; entry <= lastEntry_ && row < visibleRows_; ++entry) {
    const size_t lines = EntryRows(entry).ValueOr(1);
    if (row + lines > visibleRows_) break;
    for (size_t j = 0; j < lines; ++j) rows_[row + j] = {.Entry = entry, .FirstRow = row, .Line = j};
    row += lines;
  }
  rowsUsed_ = row;
  if (rowsUsed_ == 0) return;
  selectedRow_ = std::min(selectedRow_, rowsUsed_ - 1);
  const bool down = code == ActionDown || code == ActionPlus;
  if (down) {
    while (selectedRow_ + 1 < rowsUsed_ && rows_[selectedRow_ + 1].Line != 0) ++selectedRow_;
  } else {
    selectedRow_ = rows_[selectedRow_].FirstRow;
  }
}

EFI_STATUS RequestMailPage::IssueListAction(ActionRecord& action) {
  const auto table = RequestMailIssueTable();
  const auto pick = [&]() -> bool {
    if (selectedRow_ >= rowsUsed_) return false;
    const size_t entry = rows_[selectedRow_].Entry;
    if (table[entry].Selectable == 0) return false;
    ChooseIssue(entry);
    CloseList();
    return true;
  };
  const UiActionCode code = action.Code();
  if (action.IsMouse()) {
    if (code == ActionMouseClick) return pick() ? EFI_SUCCESS : EFI_UNSUPPORTED;
    return EFI_SUCCESS;
  }
  switch (code) {
    case ActionUp:
    case ActionMinus:
    case ActionDown:
    case ActionPlus:
    case ActionPageUp:
    case ActionPageDown: MoveListSelection(code); return EFI_SUCCESS;
    case ActionEnter:
      issueIndex_ = firstEntry_ + selectedRow_;
      if (!pick()) return EFI_UNSUPPORTED;
      issueIndex_ = 0;
      return EFI_SUCCESS;
    case ActionEscape:
      issueIndex_ = 0;
      CloseList();
      return EFI_SUCCESS;
    default: return EFI_UNSUPPORTED;
  }
}

EFI_STATUS RequestMailPage::IssueAction(ActionRecord& action) {
  EFI_STATUS status = IssueButtonAction(action);
  if (status != EFI_UNSUPPORTED || !listOpen_) return status;
  if (action.IsKey()) return IssueListAction(action);
  if (!action.IsMouse()) return EFI_UNSUPPORTED;
  const UiActionCode code = action.Code();
  if (!action.IsMouseIn(listArea_) && code == ActionMouseClick) {
    CloseList();
    return EFI_SUCCESS;
  }
  const Rect rows = ListRowsArea();
  status = listScrollBarShown_ ? listScrollBar_.HandleAction(action) : EFI_UNSUPPORTED;
  if (status == EFI_SUCCESS && !action.IsMouseIn(rows)) return status;
  if (code == ActionEscape) {
    CloseList();
    return EFI_SUCCESS;
  }
  if (!action.IsMouseIn(rows)) return status;
  // Only the rows that the last draw filled can be chosen.
  const auto row = static_cast<size_t>((action.Mouse.Position.Y - rows.Y) / lineHeight_);
  if (row >= rowsUsed_) return status;
  selectedRow_ = row;
  return IssueListAction(action);
}

void RequestMailPage::ListScrolled(const ScrollEvent& event) {
  if (shownEntryCount_ == 0) return;
  const size_t view = VisibleEntries();
  const size_t lastFirst = shownEntryCount_ - view;
  const size_t total = shownEntryCount_;
  const auto scaled = [&](int pixels) {
    return static_cast<size_t>(std::max(event.Scale(pixels, static_cast<int>(total)), 0));
  };
  switch (event.Code) {
    case ScrollCode::LineUp:
      if (firstEntry_ > 0) --firstEntry_;
      break;
    case ScrollCode::LineDown:
      if (lastEntry_ + 1 < total) firstEntry_ = std::min(lastEntry_ + 2 - view, lastFirst);
      break;
    case ScrollCode::ThumbTop:
    case ScrollCode::ThumbBottom:
      firstEntry_ = std::min(static_cast<size_t>(std::max(event.FirstRow(static_cast<int>(total)), 0)), lastFirst);
      break;
    case ScrollCode::TrackEnd: {
      const size_t last = std::min(scaled(event.Value), total - 1);
      firstEntry_ = last + 1 >= view ? std::min(last + 1 - view, lastFirst) : 0;
      break;
    }
  }
  lastEntry_ = std::min(firstEntry_ + view - 1, total - 1);
}

}  // namespace foyer
