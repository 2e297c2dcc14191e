// The body of a file dialog: a disk chooser, the files of a directory, a description of the chosen file, a name box,
// and the buttons that save or load it. Its owner frames it, and runs it until it is done or left.
#pragma once

#include "core/lib/HiiString.h"
#include "ui/files/Volumes.h"
#include "ui/popups/ListBox.h"
#include "ui/widgets/EditField.h"

namespace foyer {

/// What a file dialog does with the file that the user chose. The browser opens and closes it.
class FileBrowserOwner {
 public:
  virtual ~FileBrowserOwner() = default;
  /// After each directory has been read: may drop entries. A failure leaves the directory unlisted.
  virtual EFI_STATUS FilterEntries(const OpenFile& /*directory*/, Vector<FileInfo>& /*entries*/) { return EFI_SUCCESS; }
  /// The lines that describe the chosen file; a failure leaves the description as it was.
  virtual Result<Vector<String>> DescribeFile(const OpenFile& /*directory*/, const FileInfo& /*file*/) {
    return EFI_UNSUPPORTED;
  }
  /// Writes the file, which is new and empty. A failure leaves any file of that name as it was.
  virtual EFI_STATUS SaveFile(const OpenFile& /*file*/) { return EFI_SUCCESS; }
  /// After `SaveFile`: how the save ended, which succeeds only once the file stands under its own name.
  virtual void SaveEnded(EFI_STATUS /*status*/) {}
  virtual EFI_STATUS LoadFile(const OpenFile& /*file*/) { return EFI_SUCCESS; }
};

enum class FileBrowserMode : uint8_t { Load, Save };

/// Every place and size of the browser, for one screen layout.
struct FileBrowserLayout {
  struct Pane {
    int Width, Heading, Body, BottomBand, Top, InnerMargin, ExtraMargin;
  };

  EFI_GUID DiskButtonRight[2];
  EFI_GUID DiskButtonLeft[2];
  EFI_GUID DiskIcon, ParentIcon, FileIcon, FolderIcon, UsbIcon;
  int PanelY;
  Extent PanelInside;
  int PanelBorder;
  int SideMargin;
  int DiskButtonTop, DiskButtonHeight, DiskButtonTextX;
  Pane Files, Description;
  Extent NameBox;
  /// Above and below the rows of the disk list, and beside its texts.
  int DiskListVertical, DiskListSide;
  int IconColumn;
};

extern const FileBrowserLayout FileBrowserLayout1024;
extern const FileBrowserLayout FileBrowserLayout1920;

/// Ready for use once constructed on a running screen; the owner sets the mode and pattern before the first Draw. It
/// never closes itself: the owner stops when `IsDone` or when an action answers EFI_ABORTED (Esc).
class UiFileBrowser : public UiControl {
 public:
  explicit UiFileBrowser(FileBrowserOwner& owner);

  /// The first one builds every part.
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

  /// Set when a file was saved or loaded, or when the user chose Exit.
  bool IsDone() const { return done_; }
  /// Where the panel stands, for a frame around it.
  Rect PanelArea() const;

  FileBrowserMode Mode = FileBrowserMode::Load;
  /// Which files are listed. In save mode a name that does not match gets the pattern's extension.
  String Pattern;
  /// Of the browser's message boxes; none by default.
  String MessageTitle;

 private:
  enum class Focus : uint8_t { DiskButton, FileList, NameBox, ConfirmButton, ExitButton };

  EFI_STATUS Build();
  EFI_STATUS BuildPanel();
  EFI_STATUS BuildButtons();
  EFI_STATUS BuildDiskButton();
  Result<PixelBuffer> PaintDiskButtonFace(const Shape& shape, const EFI_GUID& right, const EFI_GUID& left) const;
  EFI_STATUS BuildPane(GraphicsLayer& pane, const FileBrowserLayout::Pane& metrics, int x, std::u16string_view heading);
  void BuildFileList();
  void BuildDescription();
  void PlaceDescriptionRows();
  void BuildNameBox();
  EFI_STATUS DrawIcons();

  void SelectDisk();
  Result<size_t> RunDiskList(std::span<const VolumeRecord> volumes);
  EFI_STATUS OpenRoot(const VolumeRecord& volume);
  EFI_STATUS ListDirectory();
  EFI_STATUS RefreshFileList();
  void SelectionChanged();
  void OpenChosenEntry();
  void Confirm();
  EFI_STATUS SaveAs(const OpenFile& directory, std::u16string_view typed);
  /// Has the owner write `file`, which then takes the place of `name`.
  EFI_STATUS Replace(const OpenFile& directory, OpenFile& file, const String& name, bool replaces);
  EFI_STATUS LoadFrom(const OpenFile& directory, std::u16string_view name);
  Result<String> ConfirmedName() const;
  void Tell(Str message) const;

  EFI_STATUS HandleMouse(ActionRecord& action);
  EFI_STATUS HandleKey(ActionRecord& action);
  void MoveFocus(Focus to);
  bool HasEntries() const { return !entries_.empty(); }

  FileBrowserOwner& owner_;
  const FileBrowserLayout* layout_;
  bool built_ = false;
  bool done_ = false;
  Focus focus_ = Focus::DiskButton;

  GraphicsLayer panel_{AfterFlush::Hide};
  GraphicsLayer filesPane_{AfterFlush::Hide};
  GraphicsLayer descriptionPane_{AfterFlush::Hide};
  UiButton confirmButton_;
  UiButton exitButton_;
  UiButton diskButton_;
  UiListBox fileList_;
  UiListBox description_;
  UiEditField nameBox_;
  Rect fileListArea_;
  Rect descriptionArea_;
  int fileTextWidth_ = 0;

  std::optional<VolumeRecord> volume_;
  Vector<FileInfo> entries_;
  /// From the volume's root down to the directory that is listed.
  Vector<OpenFile> directories_;
  /// A click in the list only chooses; Enter and a double click open.
  bool clicking_ = false;
};

}  // namespace foyer
