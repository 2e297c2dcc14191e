// The request page's protocol, its runner and the operations of its class.
#include "assets/Pictures.h"
#include "board/screen/BoardScreen.h"
#include "core/lib/Debug.h"
#include "core/lib/Services.h"
#include "strings/Tokens.h"
#include "update/RequestMail/RequestMail.h"

namespace foyer {
namespace {

EFI_STATUS RequestMailRun(RequestMailProtocol* /*self*/);

/// Writable, since the driver that opens the page names its monitor package here.
constinit RequestMailProtocol gRequestMailProtocol = {RequestMailRun, 0};

constexpr EFI_STRING_ID PageTexts[] = {
    TokenOf(Str::HelplineTitle),
    TokenOf(Str::HelplineContactInformation),
    TokenOf(Str::HelplineAttachPrompt),
    TokenOf(Str::HelplineIssuePrompt),
    TokenOf(Str::HelplineNoteFirst),
    TokenOf(Str::HelplineNoteSecond),
    TokenOf(Str::HelplineSubmit),
    TokenOf(Str::HelplineCancel),
    TokenOf(Str::HelplineEnterAddressAgain),
    TokenOf(Str::HelplineOnlyOneAttachment),
    TokenOf(Str::HelplineFileTooLarge),
    TokenOf(Str::HelplineDeleteAttachment),
    TokenOf(Str::HelplineNoAttachment),
    TokenOf(Str::HelplineBytes),
    TokenOf(Str::HelplineFieldsMissing),
    TokenOf(Str::HelplineAddressesDiffer),
    TokenOf(Str::HelplineServerError),
    TokenOf(Str::HelplineRequestSent),
    TokenOf(Str::HelplineSending),
    TokenOf(Str::HelplineAttachFile),
    TokenOf(Str::HelplineNoInternet),
    0,
};
static_assert(std::size(PageTexts) == 22);

constexpr EFI_STRING_ID FieldLabels[] = {
    TokenOf(Str::HelplineName),         TokenOf(Str::HelplinePhone),
    TokenOf(Str::HelplineCountry),      TokenOf(Str::HelplineEMail),
    TokenOf(Str::HelplineSerialNumber), TokenOf(Str::HelplineOs),
    TokenOf(Str::HelplineSubject),      0,
};

constexpr uint32_t HeaderColor = 0x0043D3D4;
constexpr uint32_t IssueColor = 0x00FAFAFA;

consteval RequestMailIssueEntry Header(uint8_t group) {
  return {static_cast<uint8_t>(group * 32), 0, 0, 1, HeaderColor};
}
consteval RequestMailIssueEntry Issue(uint8_t group, uint8_t item) {
  return {static_cast<uint8_t>(group * 32 + item), 0, 1, 1, IssueColor};
}

constexpr RequestMailIssueEntry IssueTable[] = {
    Header(0),
    Issue(0, 1),
    Issue(0, 2),  // POST
    Header(1),
    Issue(1, 1),
    Issue(1, 2),
    Issue(1, 3),  // boot
    Header(2),
    Issue(2, 1),
    Issue(2, 2),
    Issue(2, 3),  // graphics
    Issue(3, 1),
    Issue(3, 2),
    Issue(3, 3),  // network, without a header
    Header(4),
    Issue(4, 1),
    Issue(4, 2),
    Issue(4, 3),  // USB
    Header(5),
    Issue(5, 1),
    Issue(5, 2),
    Issue(5, 3),
    Issue(5, 4),  // audio
    Header(6),
    Issue(6, 1),
    Issue(6, 2),
    Issue(6, 3),  // disks
    Header(7),
    Issue(7, 1),
    Issue(7, 2),
    Issue(7, 3),
    Issue(7, 4),
    Issue(7, 5),  // the firmware
    Issue(7, 6),
    Issue(7, 7),
    Issue(7, 8),
    {240, 0, 0, 1, HeaderColor},
    {241, 0, 1, 1, IssueColor},  // others
};
static_assert(std::size(IssueTable) == 38);

/// One token for each row of the issue table: 405 to 442 in order.
constexpr auto IssueTokens = [] {
  std::array<EFI_STRING_ID, std::size(IssueTable) + 1> tokens = {};
  for (size_t i = 0; i < std::size(IssueTable); ++i)
    tokens[i] = static_cast<EFI_STRING_ID>(TokenOf(Str::IssuePostGroup) + i);
  return tokens;
}();
static_assert(IssueTokens[37] == TokenOf(Str::IssueOther));

constexpr EFI_STRING_ID MonitorItems[] = {
    TokenOf(Str::MonitorBoardTemperature),
    TokenOf(Str::MonitorCpuTemperature),
    TokenOf(Str::MonitorSystemTemperature3),
    TokenOf(Str::MonitorChassisFan1),
    TokenOf(Str::MonitorCpuFan1),
    TokenOf(Str::MonitorCpuFan2),
    TokenOf(Str::MonitorChassisFan3),
    TokenOf(Str::MonitorChassisFan2),
    TokenOf(Str::MonitorPowerFan),
    TokenOf(Str::MonitorCpuInputVoltage),
    TokenOf(Str::MonitorDramVoltage),
    TokenOf(Str::Monitor12V),
    TokenOf(Str::MonitorVin2),
    TokenOf(Str::Monitor105V),
    TokenOf(Str::Monitor330V),
    0,
};

constexpr RequestMailTables Tables = {PageTexts, FieldLabels, IssueTokens.data(), MonitorItems};

EFI_STATUS RequestMailRun(RequestMailProtocol* /*self*/) {
  auto made = Make<RequestMailPage>();
  if (!made) return EFI_SUCCESS;
  RequestMailPage& page = **made;
  if (Failed(page.Initialize())) return EFI_SUCCESS;
  page.ClearAttachments();
  RunBoardScreen(page);
  return EFI_SUCCESS;
}

}  // namespace

const RequestMailLayout RequestMailLayout1024 = {
    .Screen = {1024, 768},
    .IssueFaceImage = Picture::HelplineIssue1024,
    .IssueFocusImage = Picture::HelplineIssueFocus1024,
    .AttachImage = Picture::HelplineAttach1024,
    .AttachFocusImage = Picture::HelplineAttachFocus1024,
    .RemoveImage = Picture::HelplineRemove1024,
    .RemoveFocusImage = Picture::HelplineRemoveFocus1024,
    .HighlightImage = Picture::HelplineHighlight1024,
    .PanelY = 115,
    .Panel = {950, 560},
    .PanelBorder = 2,
    .Margin = 40,
    .FirstRowY = 20,
    .FieldWidth = 352,
    .RowHeight = 28,
    .ColumnGap = 20,
    .RowGap = 8,
    .FieldBorder = 2,
    .FieldInset = 4,
    .AttachRowY = 170,
    .AttachRow = {810, 40},
    .IssueTextIndent = 10,
    .IssueButtonY = 220,
    .IssueButtonHeight = 43,
    .DescriptionY = 280,
    .DescriptionHeight = 260,
    .DescriptionBorder = 2,
    .DescriptionInset = 4,
    .ScrollBarGap = 3,
    .SubmitX = 800,
    .ButtonGap = 30,
    .MaxContactChars = 50,
    .MaxSubjectChars = 150,
    .TooltipInset = 10,
    .CaretHeight = 18,
    .ListBorder = 2,
    .ListInset = 4,
    .ItemIndent = 32,
    .Font = {16, 16},
    .NoteFont = {16, 16},
};

const RequestMailLayout RequestMailLayout1920 = {
    .Screen = {1920, 1080},
    .IssueFaceImage = Picture::HelplineIssue1920,
    .IssueFocusImage = Picture::HelplineIssueFocus1920,
    .AttachImage = Picture::HelplineAttach1920,
    .AttachFocusImage = Picture::HelplineAttachFocus1920,
    .RemoveImage = Picture::HelplineRemove1920,
    .RemoveFocusImage = Picture::HelplineRemoveFocus1920,
    .HighlightImage = Picture::HelplineHighlight1920,
    .PanelY = 160,
    .Panel = {1700, 780},
    .PanelBorder = 2,
    .Margin = 60,
    .FirstRowY = 28,
    .FieldWidth = 630,
    .RowHeight = 40,
    .ColumnGap = 36,
    .RowGap = 12,
    .FieldBorder = 2,
    .FieldInset = 6,
    .AttachRowY = 234,
    .AttachRow = {1490, 56},
    .IssueTextIndent = 18,
    .IssueButtonY = 300,
    .IssueButtonHeight = 61,
    .DescriptionY = 375,
    .DescriptionHeight = 375,
    .DescriptionBorder = 2,
    .DescriptionInset = 6,
    .ScrollBarGap = 6,
    .SubmitX = 1440,
    .ButtonGap = 55,
    .MaxContactChars = 50,
    .MaxSubjectChars = 150,
    .TooltipInset = 18,
    .CaretHeight = 32,
    .ListBorder = 2,
    .ListInset = 6,
    .ItemIndent = 60,
    .Font = {26, 26},
    .NoteFont = {26, 26},
};

const RequestMailTables& GetRequestMailTables() { return Tables; }

std::span<const RequestMailIssueEntry> RequestMailIssueTable() { return IssueTable; }

String RequestMailText(PageText text, std::string_view language) {
  return HiiGetString(gHiiHandle, PageTexts[static_cast<size_t>(text)], language);
}

EFI_STATUS InstallRequestMailProtocol() {
  if (LocateProtocol<RequestMailProtocol>() != nullptr) return EFI_SUCCESS;
  return InstallProtocol(gRequestMailProtocol).Status();
}

RequestMailPage::RequestMailPage() {
  editorScrollBar_.SetCallback([this](const ScrollEvent& event) { EditorScrolled(event); });
  listScrollBar_.SetCallback([this](const ScrollEvent& event) { ListScrolled(event); });
  submitButton_.SetCallback([this] { Submit(); });
  cancelButton_.SetCallback([this] { CancelPressed(); });
  attachButton_.SetCallback([this] { AttachPressed(); });
  removeButton_.SetCallback([this] { RemovePressed(); });
  issueButton_.SetCallback([this] { IssuePressed(); });
}

RequestMailPage::~RequestMailPage() {
  RemoveLayer(frameLayer_);
  RemoveLayer(caretLayer_);
}

EFI_STATUS RequestMailPage::Initialize() {
  tables_ = &GetRequestMailTables();
  layout_ = &ChooseBoardLayout(RequestMailLayout1024, RequestMailLayout1920);
  SetTitle(RequestMailText(PageText::Title));
  for (size_t i = 0; i < fields_.size(); ++i) fields_[i].Index = static_cast<uint16_t>(i);
  issueIndex_ = 0;
  rowsUsed_ = 0;
  listOpen_ = false;
  listScrollBarShown_ = false;
  initialized_ = true;
  return EFI_SUCCESS;
}

EFI_STATUS RequestMailPage::Draw() {
  if (!initialized_) return EFI_NOT_READY;
  TRY(UiDialogWindow::Draw());
  BringLayerToTop(frameLayer_);
  if (!frameLayer_.HasPixels()) {
    TRY(DrawFrame());
    CreateCaret();
    InitEditor();
    SetupNote();
    TRY(BuildButtons());
    BringLayerToTop(frameLayer_);
  }
  TRY(DrawAttachRowText());
  TRY(DrawButtons());
  TRY(DrawDescription());
  TRY(DrawFields());
  TRY(DrawFocusBox());
  ShowCaret();
  TRY(DrawIssueSelector());
  return DrawNoteTooltip();
}

EFI_STATUS RequestMailPage::HandleAction(ActionRecord& action) {
  EFI_STATUS status = UiDialogWindow::HandleAction(action);
  if (status == EFI_SUCCESS || status == EFI_ABORTED) return status;
  focusMoved_ = false;
  status = IssueAction(action);
  if (status == EFI_SUCCESS || status == EFI_ABORTED) return status;
  // What lies under the open list takes nothing, neither a click nor a key.
  if (listOpen_) return EFI_UNSUPPORTED;
  status = AreasAction(action);
  if (status == EFI_SUCCESS || status == EFI_ABORTED) return status;
  if (action.IsTimer()) return status;
  if (action.Code() != ActionEscape) return status;
  PrintFieldLocate(0x5700);
  return EFI_ABORTED;
}

void RequestMailPage::PrintFieldLocate(uint16_t tag) const {
  static constexpr const char* Names[] = {
      "OVER_RING",       "ISSUE_ITEM_SEL_FIELD", "ATTACHED_BUTTON",    "REMOVED_BUTTON",
      "OK_BUTTON",       "CANCEL_BUTTON",        "MOUSE_MAIN_AREA",    "MOUSE_SUBJECT_AREA",
      "MOUSE_NAME_AREA", "MOUSE_PHONE_AREA",     "MOUSE_COUNTRY_AREA", "MOUSE_MAIL_ADDRESS_AREA",
      "MOUSE_SN_AREA",   "MOUSE_OS_AREA",        "KEY_MAIN_AREA",      "KEY_SUBJECT_AREA",
      "KEY_NAME_AREA",   "KEY_PHONE_AREA",       "KEY_COUNTRY_AREA",   "KEY_MAIL_ADDRESS_AREA",
      "KEY_SN_AREA",     "KEY_OS_AREA",          "NOTE_AREA",
  };
  const auto index = static_cast<size_t>(fieldLocate_);
  DebugPrint("PrintFieldLocate 0x%04X", tag);
  DebugPrint("  FieldLocate : %a\n", index < std::size(Names) ? Names[index] : "");
}

}  // namespace foyer
