#include "board/userdefaults/ProfileFileDialog.h"

#include "board/identity/BoardIdentity.h"
#include "board/screen/BoardScreen.h"
#include "board/userdefaults/ProfileFile.h"
#include "board/userdefaults/ProfileSet.h"
#include "browser/security/Passwords.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/protocols/UserDefault.h"
#include "strings/Tokens.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/DialogWindow.h"
#include "ui/popups/EditPopup.h"
#include "ui/popups/FileBrowser.h"

namespace foyer {
namespace {

constexpr std::u16string_view ProfileFiles = u"*.BIN";
constexpr std::u16string_view DefaultProfileName = u"User Default";
constexpr size_t HeaderLineLength = 64;

/// The lines that describe the chosen file, rewritten in the driver's own strings at each choice.
constinit ReusableToken gHeaderLines[3];

/// What the load path says has no title.
void Tell(Str message) { ShowMessageBoxText({}, HiiGetString(message), MessageBoxType::Ok); }

Result<String> HeaderLine(ReusableToken& token, Str label, std::string_view text) {
  CHAR16 line[HeaderLineLength + 1];
  UnicodeSPrint(line, u"%s : %a", HiiGetString(label).View(), text);
  // Other drivers find the line under its token; a line that could not be stored there is still shown.
  static_cast<void>(token.Set(line));
  return String::Copy(FieldText(line));
}

/// Keeps the folders, and the files whose start names this board and firmware.
EFI_STATUS FilterProfileFiles(const OpenFile& directory, Vector<FileInfo>& entries) {
  const BoardIdentityRecord* board = LocateBoardIdentity();
  for (size_t index = entries.size(); index-- > 0;) {
    const FileInfo& entry = entries[index];
    if (entry.IsDirectory()) continue;
    uint8_t head[ProfileFileHeadSize];
    auto file = directory.Open(entry.Name, EFI_FILE_MODE_READ);
    const auto read = file ? file->Read(head) : Result<MutableByteSpan>(file.Status());
    if (board == nullptr || !read || !IsProfileOfBoard(*read, *board)) entries.Erase(index);
  }
  return EFI_SUCCESS;
}

/// The chosen file's profile name, model and firmware version. A folder, or a file that cannot be read, has one empty
/// line.
Result<Vector<String>> ShowProfileFileHeader(const OpenFile& directory, const FileInfo& entry) {
  Vector<String> lines;
  ProfileFileHeader header = {};
  auto file = entry.IsDirectory() ? Result<OpenFile>(EFI_UNSUPPORTED) : directory.Open(entry.Name, EFI_FILE_MODE_READ);
  const auto read = file ? file->Read(MutableBytesOf(header)) : Result<MutableByteSpan>(file.Status());
  if (!read || read->size() < ProfileFileHeadSize) {
    TRY(lines.Append(String()));
    return lines;
  }
  const ProfileFileTexts texts = TextsOf(header);
  TRY(lines.Append(TRY(HeaderLine(gHeaderLines[0], Str::ProfileName, texts.ProfileName))));
  TRY(lines.Append(TRY(HeaderLine(gHeaderLines[1], Str::ProfileModelName, texts.ModelName))));
  TRY(lines.Append(TRY(HeaderLine(gHeaderLines[2], Str::ProfileBiosVersion, texts.FirmwareVersion))));
  return lines;
}

/// Asks for the profile's name, then writes the file in one piece. `writing` tells whether it got that far.
EFI_STATUS SaveProfileToFile(const OpenFile& file, bool& writing) {
  const BoardIdentityRecord* board = TRY(RequireProtocol<const BoardIdentityRecord>());
  const Buffer packed = TRY(PackUserDefaultData());
  const String name = TRY(
      ShowEditPopup(HiiGetString(Str::EnterProfileName), ProfileFileNameLength, TextEntry::Plain, DefaultProfileName));
  const Buffer contents = TRY(BuildProfileFile(*board, name, packed));
  writing = true;
  return file.Write(contents);
}

/// Restores a profile file of this board and firmware once the user agrees. A file of any other kind changes
/// nothing.
EFI_STATUS LoadProfileFromFile(const OpenFile& file) {
  // A file of this board holds the set as it is packed now, and is no longer than that needs.
  const size_t limit = ProfileFileSize(TRY(PackUserDefaultData()).size());
  auto contents = file.ReadAll(limit);
  if (!contents && contents.Status() != EFI_BAD_BUFFER_SIZE) return EFI_INVALID_PARAMETER;
  const BoardIdentityRecord* board = LocateBoardIdentity();
  const Result<ByteSpan> packed =
      contents && board != nullptr ? CheckProfileFile(*contents, *board) : Result<ByteSpan>(EFI_COMPROMISED_DATA);
  if (!packed) {
    Tell(Str::FileCorrupted);
    return EFI_INVALID_PARAMETER;
  }
  if (ShowMessageBoxText({}, HiiGetString(Str::RestoreProfileQuestion), MessageBoxType::YesNoPreferNo) != FirstButton) {
    return EFI_ABORTED;
  }
  const EFI_STATUS status = RestoreUserDefaultData(*packed);
  Tell(Succeeded(status) ? Str::ProfileFileRestored : Str::FileCorrupted);
  return status;
}

/// What the browser does with the files of the dialog.
class ProfileFileOwner final : public FileBrowserOwner {
 public:
  EFI_STATUS FilterEntries(const OpenFile& directory, Vector<FileInfo>& entries) override {
    return FilterProfileFiles(directory, entries);
  }
  Result<Vector<String>> DescribeFile(const OpenFile& directory, const FileInfo& file) override {
    return ShowProfileFileHeader(directory, file);
  }
  EFI_STATUS SaveFile(const OpenFile& file) override {
    writing_ = false;
    return SaveProfileToFile(file, writing_);
  }
  /// Says whether the profile was saved once the file has its name, so that a file left under its temporary name is
  /// no success. A save given up before the writing says nothing.
  void SaveEnded(EFI_STATUS status) override {
    if (writing_)
      ShowMessageByTokens(Str::SaveProfileToDiskTitle, Succeeded(status) ? Str::ProfileSaved : Str::ProfileSaveFailed);
  }
  EFI_STATUS LoadFile(const OpenFile& file) override { return LoadProfileFromFile(file); }

 private:
  bool writing_ = false;
};

/// The dialog window, titled for saving or loading, with the file browser on it.
class ProfileFileDialog final : public UiDialogWindow {
 public:
  explicit ProfileFileDialog(Str title) : titleToken_(title) {}

  EFI_STATUS Initialize(bool save) {
    SetTitle(HiiGetString(titleToken_));
    if (!browser_) browser_ = TRY(Make<UiFileBrowser>(owner_));
    browser_->Mode = save ? FileBrowserMode::Save : FileBrowserMode::Load;
    browser_->Pattern = TRY(String::Copy(ProfileFiles));
    return EFI_SUCCESS;
  }

  EFI_STATUS Draw() override {
    TRY(UiDialogWindow::Draw());
    return browser_->Draw();
  }

  EFI_STATUS HandleAction(ActionRecord& action) override {
    const EFI_STATUS status = UiDialogWindow::HandleAction(action);
    if (status == EFI_SUCCESS || status == EFI_ABORTED) return status;
    const EFI_STATUS handled = browser_->HandleAction(action);
    result_ = browser_->IsDone();
    return handled;
  }

  bool IsDone() const { return result_; }

 private:
  Str titleToken_;
  bool result_ = false;
  ProfileFileOwner owner_;
  Owned<UiFileBrowser> browser_;
};

}  // namespace

EFI_STATUS ProfileToDiskHook() {
  auto* profiles = TRY(RequireProtocol<UserDefaultProtocol>());
  profiles->SaveProfileToDisk = SaveProfileToDisk;
  profiles->LoadProfileFromDisk = LoadProfileFromDisk;
  return EFI_SUCCESS;
}

EFI_STATUS SaveProfileToDisk() {
  static_cast<void>(RunProfileFileDialog(true));
  return EFI_SUCCESS;
}

EFI_STATUS LoadProfileFromDisk() {
  if (!HasFullAccess()) return EFI_ACCESS_DENIED;
  static_cast<void>(RunProfileFileDialog(false));
  return EFI_SUCCESS;
}

EFI_STATUS RunProfileFileDialog(bool save) {
  const auto dialog = TRY(Make<ProfileFileDialog>(save ? Str::SaveProfileToDiskTitle : Str::LoadProfileFromDiskTitle));
  TRY(dialog->Initialize(save));
  TRY(RunBoardScreen(*dialog, BoardScreenRedraw::OnAction, [&] { return dialog->IsDone(); }));
  return EFI_SUCCESS;
}

}  // namespace foyer
