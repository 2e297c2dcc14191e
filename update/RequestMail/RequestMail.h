// The Helpline support request: a full-page form of contact fields, an issue chosen from a grouped list, a free-text
// description and one attached file, which is sent by mail with the system's configuration.
#pragma once

#include <array>

#include "core/lib/HiiString.h"
#include "platform/protocols/RequestMail.h"
#include "ui/popups/DialogWindow.h"
#include "ui/widgets/ScrollBar.h"

namespace foyer {

/// Member of the setup-entry hook: installs `RequestMailProtocol` unless someone has.
EFI_STATUS InstallRequestMailProtocol();

/// The focused or pointed area of the page. A text field has one value when it was clicked and one when the keyboard
/// reached it; the names are those that the debug output prints.
enum class RequestMailFieldLocate : uint32_t {
  OVER_RING,
  ISSUE_ITEM_SEL_FIELD,
  ATTACHED_BUTTON,
  REMOVED_BUTTON,
  OK_BUTTON,
  CANCEL_BUTTON,
  MOUSE_MAIN_AREA,
  MOUSE_SUBJECT_AREA,
  MOUSE_NAME_AREA,
  MOUSE_PHONE_AREA,
  MOUSE_COUNTRY_AREA,
  MOUSE_MAIL_ADDRESS_AREA,
  MOUSE_SN_AREA,
  MOUSE_OS_AREA,
  KEY_MAIN_AREA,
  KEY_SUBJECT_AREA,
  KEY_NAME_AREA,
  KEY_PHONE_AREA,
  KEY_COUNTRY_AREA,
  KEY_MAIL_ADDRESS_AREA,
  KEY_SN_AREA,
  KEY_OS_AREA,
  NOTE_AREA,
};

/// The contact fields, in the order of the page's field list.
enum class ContactField : uint8_t { Name, Phone, Country, EMail, SerialNumber, Os, Subject };
inline constexpr size_t ContactFieldCount = 7;

/// One row of the issue list: a group's header (item 0 of its group) or an issue.
struct [[gnu::packed]] RequestMailIssueEntry {
  uint8_t Code;
  uint8_t Reserved;
  uint8_t Selectable;
  uint8_t Shown;
  uint32_t Color;
};
static_assert(sizeof(RequestMailIssueEntry) == 8 && offsetof(RequestMailIssueEntry, Color) == 4);

/// The page's token lists, each ended by 0.
struct RequestMailTables {
  const EFI_STRING_ID* PageTexts;
  const EFI_STRING_ID* FieldLabels;
  const EFI_STRING_ID* IssueEntries;
  const EFI_STRING_ID* MonitorItems;
};

/// Indexes into the page texts.
enum class PageText : uint8_t {
  Title,
  ContactInformation,
  AttachPrompt,
  IssuePrompt,
  NoteFirstLine,
  NoteSecondLine,
  Submit,
  Cancel,
  EnterAddressAgain,
  OnlyOneAttachment,
  FileTooLarge,
  DeleteAttachment,
  NoAttachment,
  Bytes,
  FieldsMissing,
  AddressesDiffer,
  ServerError,
  RequestSent,
  Sending,
  AttachFile,
  NoInternet,
};

const RequestMailTables& GetRequestMailTables();
std::span<const RequestMailIssueEntry> RequestMailIssueTable();
/// A page text in the current language, or in the given one.
String RequestMailText(PageText text, std::string_view language = {});

/// Places and sizes of the page for one screen layout.
struct RequestMailLayout {
  Extent Screen;
  EFI_GUID IssueFaceImage, IssueFocusImage;
  EFI_GUID AttachImage, AttachFocusImage;
  EFI_GUID RemoveImage, RemoveFocusImage;
  EFI_GUID HighlightImage;
  int PanelY;
  Extent Panel;
  int PanelBorder;
  int Margin;
  int FirstRowY;
  int FieldWidth;
  int RowHeight;
  int ColumnGap;
  int RowGap;
  int FieldBorder, FieldInset;
  int AttachRowY;
  Extent AttachRow;
  int IssueTextIndent;
  int IssueButtonY, IssueButtonHeight;
  int DescriptionY, DescriptionHeight;
  int DescriptionBorder, DescriptionInset;
  int ScrollBarGap;
  int SubmitX;
  int ButtonGap;
  int MaxContactChars;
  int MaxSubjectChars;
  int TooltipInset;
  int CaretHeight;
  int ListBorder, ListInset;
  int ItemIndent;
  FontSize Font;
  FontSize NoteFont;
};

extern const RequestMailLayout RequestMailLayout1024;
extern const RequestMailLayout RequestMailLayout1920;

/// One single-line contact field.
struct RequestMailTextField {
  uint16_t Index = 0;
  /// In screen pixels.
  Rect Box;
  /// The text holds at most one character less.
  uint16_t MaxChars = 0;
  uint16_t Cursor = 0;
  String Text;
  /// The visible characters, counted from 1.
  uint16_t FirstVisible = 1;
  uint16_t LastVisible = 0;
  int InnerWidth = 0;
};

/// The file that goes with the request, read whole.
struct RequestMailAttachment {
  String FileName;
  Buffer Data;
};

/// The image of `RequestMailItemData`: six slots of 31 characters and a terminator.
struct [[gnu::packed]] RequestMailItemData {
  static constexpr size_t SlotLength = 32;
  using Slot = CHAR16[SlotLength];

  Slot EMail;
  Slot Unused;
  Slot Name;
  Slot Phone;
  Slot Country;
  Slot SerialNumber;
};
static_assert(sizeof(RequestMailItemData) == 384 && offsetof(RequestMailItemData, Name) == 128 &&
              offsetof(RequestMailItemData, SerialNumber) == 320);

inline constexpr CHAR16 RequestMailItemDataName[] = u"RequestMailItemData";

/// Files larger than this are not attached.
inline constexpr uint32_t MaximumAttachmentSize = 3'000'000;

/// A wrapped line of the description, as a range of the stored text.
struct DescriptionLine {
  size_t Start = 0;
  size_t Length = 0;
};

class RequestMailPage : public UiDialogWindow {
 public:
  RequestMailPage();
  ~RequestMailPage() override;

  EFI_STATUS Initialize();
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  EFI_STATUS SetFocus(bool /*focus*/) override { return EFI_UNSUPPORTED; }

  // The push buttons' callbacks.
  void Submit();
  void CancelPressed();
  void AttachPressed();
  void RemovePressed();
  void IssuePressed();

  /// The mail of the request as it stands, for the transport.
  Result<AsciiString> ComposeSubject() const;
  Result<AsciiString> ComposeBody(std::u16string_view configuration, std::u16string_view monitor,
                                  std::u16string_view setupItems) const;
  /// Sends the request; the result decides whether the page closes.
  EFI_STATUS ComposeAndSendMail();

  /// Reads `RequestMailItemData` into the saved image and the five stored fields; writes it back.
  void LoadRequestMailItems();
  void SaveRequestMailItems();
  bool RequestMailFieldsComplete() const;

  /// Drops the attachment and puts the prompt back in the attachment row.
  void ClearAttachments();

  // For tests and the debug output.
  RequestMailFieldLocate FieldLocate() const { return fieldLocate_; }
  const RequestMailTextField& Field(ContactField field) const { return fields_[static_cast<size_t>(field)]; }
  std::u16string_view Description() const { return description_; }
  std::u16string_view IssueTextEnglish() const { return issueTextEnglish_; }
  size_t AttachmentCount() const { return attachmentCount_; }
  bool IsListOpen() const { return listOpen_; }
  void PrintFieldLocate(uint16_t tag) const;

 private:
  friend class RequestMailAttachDialog;

  // Building, at the first draw.
  EFI_STATUS DrawFrame();
  EFI_STATUS PaintPanelBox(Rect box, const Shape& shape);
  EFI_STATUS PaintLabels();
  void SetupTextFields();
  void CreateCaret();
  void InitEditor();
  void SetupNote();
  EFI_STATUS CreateNoteTooltip();
  EFI_STATUS BuildButtons();
  EFI_STATUS BuildIssueButton();
  EFI_STATUS CreateIssueList();
  Point PanelOrigin() const { return frameLayer_.Position; }

  // Drawing, every time.
  EFI_STATUS DrawAttachRowText() const;
  EFI_STATUS DrawButtons();
  EFI_STATUS DrawDescription();
  EFI_STATUS DrawFields();
  EFI_STATUS DrawFocusBox();
  void ShowCaret();
  EFI_STATUS DrawIssueSelector();
  EFI_STATUS DrawIssueList();
  EFI_STATUS DrawNoteTooltip();
  void UpdateListScrollBar();

  // Text fields.
  RequestMailTextField* FocusedField();
  EFI_STATUS FieldKey(ActionRecord& action, RequestMailTextField& field);
  void FieldClick(const ActionRecord& action, RequestMailTextField& field) const;
  void ScrollFieldView(RequestMailTextField& field) const;
  void PlaceFieldCaret(const RequestMailTextField& field);

  // The description.
  Result<Vector<DescriptionLine>> WrapDescription() const;
  size_t LineOfPosition(std::span<const DescriptionLine> lines, size_t position) const;
  EFI_STATUS DescriptionKey(ActionRecord& action);
  size_t LineTarget(std::span<const DescriptionLine> lines, UiActionCode code) const;
  void PageScroll(std::span<const DescriptionLine> lines, UiActionCode code);
  void DescriptionClick(std::span<const DescriptionLine> lines, Point pointer);
  void PlaceDescriptionCaret(std::span<const DescriptionLine> lines);
  Point TextOrigin() const;
  void ClampDescriptionView();
  void UpdateEditorScrollBar();
  void UpdateEditorScrollBarWidth();
  void EditorScrolled(const ScrollEvent& event);
  void InsertDescription(std::u16string_view text);
  void EraseDescription(size_t at, size_t count);

  // Input.
  void UpdateCaret(const ActionRecord* action);
  EFI_STATUS AreasAction(ActionRecord& action);
  EFI_STATUS ButtonsAction(ActionRecord& action);
  EFI_STATUS ButtonAction(ActionRecord& action, UiButton& button, RequestMailFieldLocate locate);
  EFI_STATUS FieldsAction(ActionRecord& action);
  EFI_STATUS FieldAction(ActionRecord& action, RequestMailTextField& field);
  EFI_STATUS DescriptionAction(ActionRecord& action);
  EFI_STATUS NoteHover(const ActionRecord& action);
  void MoveFocusOn(RequestMailFieldLocate from);
  void FocusOn(RequestMailFieldLocate to);
  UiButton* ButtonOf(RequestMailFieldLocate locate);

  // The issue selector and its list.
  EFI_STATUS IssueAction(ActionRecord& action);
  EFI_STATUS IssueButtonAction(ActionRecord& action);
  EFI_STATUS IssueListAction(ActionRecord& action);
  void ChooseIssue(size_t entry);
  void StepClosedSelector(bool forward);
  void ShowIssueAt(size_t entry);
  void MoveListSelection(UiActionCode code);
  Result<size_t> EntryRows(size_t entry) const;
  void CloseList();
  void ListScrolled(const ScrollEvent& event);
  Rect ListRowsArea() const;
  int ListScrollBarLeft() const;
  size_t VisibleEntries() const;

  // Submitting.
  bool ConfirmAddress();
  void AttachFileDialog();

  const RequestMailLayout* layout_ = nullptr;
  const RequestMailTables* tables_ = nullptr;
  bool initialized_ = false;

  Rect attachRowBox_;
  Rect focusBox_;
  Rect noteBox_;
  Rect focusTarget_;
  std::array<RequestMailTextField, ContactFieldCount> fields_;
  GraphicsLayer frameLayer_{AfterFlush::Hide};
  UiButton submitButton_;
  UiButton cancelButton_;
  UiButton attachButton_;
  UiButton removeButton_;
  UiButton issueButton_;

  Rect descriptionBox_;
  int charsPerLine_ = 0;
  int visibleLines_ = 0;
  size_t pageCapacity_ = 0;
  size_t pageCount_ = 2;
  size_t cursor_ = 0;
  String description_;
  int textWidth_ = 0;
  bool scrollBarShown_ = false;
  UiScrollBar editorScrollBar_;
  int firstLine_ = 1;
  int lastLine_ = 1;
  int totalLines_ = 1;
  Rect caret_;
  GraphicsLayer caretLayer_{AfterFlush::Hide};
  int lineHeight_ = 0;

  bool noteTooltipShown_ = false;
  /// Shown through a one-shot copy while the pointer is over the note.
  Rect noteTooltipArea_;
  PixelBuffer noteTooltip_;
  String noteLine_;
  String noteText_;

  String issueText_;
  String issueTextEnglish_;
  RequestMailFieldLocate fieldLocate_ = RequestMailFieldLocate::MOUSE_NAME_AREA;
  RequestMailFieldLocate lastFieldLocate_ = RequestMailFieldLocate::MOUSE_NAME_AREA;
  RequestMailItemData savedItems_ = {};
  bool focusMoved_ = false;
  String attachRowText_;
  bool closeRequested_ = false;

  size_t attachedFiles_ = 0;
  size_t attachedBytes_ = 0;
  size_t attachmentCount_ = 0;
  RequestMailAttachment attachment_;

  // The issue list. Entries are indexes into the issue table; rows are the list's text rows from its top.
  size_t issueIndex_ = 0;
  size_t rowsUsed_ = 0;
  bool listBuilt_ = false;
  bool listOpen_ = false;
  bool listScrollBarShown_ = false;
  UiScrollBar listScrollBar_;
  static constexpr size_t MaximumRows = 30;
  struct RowRecord {
    size_t Entry = 0;
    /// Of the entry's rows, the first and the one this is.
    size_t FirstRow = 0;
    size_t Line = 0;
  };
  std::array<RowRecord, MaximumRows> rows_ = {};
  size_t selectedRow_ = 0;
  size_t firstEntry_ = 0;
  size_t lastEntry_ = 0;
  size_t shownEntryCount_ = 0;
  size_t visibleRows_ = 0;
  int rowTextWidth_ = 0;
  /// The list's panel, shown through a one-shot copy while the list is open.
  Rect listArea_;
  PixelBuffer listPanel_;
  PixelBuffer highlight_;
};

}  // namespace foyer
