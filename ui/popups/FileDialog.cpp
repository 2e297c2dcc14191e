#include "ui/popups/FileDialog.h"

#include "core/lib/Services.h"
#include "platform/protocols/FileDialog.h"
#include "ui/ModalLoop.h"
#include "ui/popups/PopupScreen.h"

namespace foyer {
namespace {

/// Longer patterns than this from another driver are refused.
constexpr size_t MaximumPatternLength = 32;

/// The browser's panel is the window: the rest of the screen is blurred behind it, and comes back when it closes.
class UiFileDialog : public UiPopup {
 public:
  explicit UiFileDialog(FileBrowserOwner& owner) : Browser(owner) {
    SetStyle(PopupStyle::Modal);
    Bounds = Browser.PanelArea();
  }

  EFI_STATUS Draw() override {
    TRY(UiPopup::Draw());
    return Browser.Draw();
  }
  EFI_STATUS HandleAction(ActionRecord& action) override { return Browser.HandleAction(action); }

  UiFileBrowser Browser;
};

/// Tells a finished dialog from one that was left.
class CountingOwner : public FileBrowserOwner {
 public:
  bool Finished = false;
};

class Saver : public CountingOwner {
 public:
  explicit Saver(ByteSpan data) : data_(data) {}

  EFI_STATUS SaveFile(const OpenFile& file) override {
    TRY(file.Write(data_));
    Finished = true;
    return EFI_SUCCESS;
  }

 private:
  ByteSpan data_;
};

class Loader : public CountingOwner {
 public:
  explicit Loader(size_t limit) : limit_(limit) {}

  EFI_STATUS LoadFile(const OpenFile& file) override {
    Contents = TRY(file.ReadAll(limit_));
    Finished = true;
    return EFI_SUCCESS;
  }

  Buffer Contents;

 private:
  size_t limit_;
};

Result<std::u16string_view> CheckedPattern(const CHAR16* pattern) {
  if (pattern == nullptr) return std::u16string_view();
  const std::u16string_view text(pattern, std::char_traits<char16_t>::length(pattern));
  if (text.size() > MaximumPatternLength) return EFI_INVALID_PARAMETER;
  return text;
}

EFI_STATUS Run(FileBrowserMode mode, const CHAR16* pattern, CountingOwner& owner) {
  TRY(RunFileDialog(mode, TRY(CheckedPattern(pattern)), owner));
  return owner.Finished ? EFI_SUCCESS : EFI_ABORTED;
}

EFI_STATUS SaveFileOperation(const CHAR16* pattern, const void* data, UINTN size) {
  if (data == nullptr && size != 0) return EFI_INVALID_PARAMETER;
  Saver saver({static_cast<const uint8_t*>(data), size});
  return Run(FileBrowserMode::Save, pattern, saver);
}

EFI_STATUS LoadFileOperation(const CHAR16* pattern, UINTN limit, void** data, UINTN* size) {
  if (data == nullptr || size == nullptr) return EFI_INVALID_PARAMETER;
  Loader loader(limit);
  TRY(Run(FileBrowserMode::Load, pattern, loader));
  *size = loader.Contents.size();
  *data = loader.Contents.Release();
  return EFI_SUCCESS;
}

constexpr FileDialogProtocol FileDialogService = {SaveFileOperation, LoadFileOperation};

}  // namespace

EFI_STATUS RunFileDialog(FileBrowserMode mode, std::u16string_view pattern, FileBrowserOwner& owner) {
  const PopupScreen screen;
  TRY(screen.Status());
  const auto dialog = TRY(Make<UiFileDialog>(owner));
  dialog->Browser.Mode = mode;
  if (!pattern.empty()) dialog->Browser.Pattern = TRY(String::Copy(pattern));
  TRY(RunModal(*dialog, [&] { return dialog->Browser.IsDone(); }));
  return dialog->Browser.IsDone() ? EFI_SUCCESS : EFI_ABORTED;
}

void InstallFileDialogProtocol() { static_cast<void>(InstallProtocol(FileDialogService)); }

}  // namespace foyer
