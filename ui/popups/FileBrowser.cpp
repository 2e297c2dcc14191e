#include "ui/popups/FileBrowser.h"

#include <algorithm>

#include "assets/Pictures.h"
#include "graphics/FvImage.h"
#include "graphics/raster/Effects.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "strings/Tokens.h"
#include "ui/ModalLoop.h"
#include "ui/popups/MessageBox.h"

namespace foyer {

using namespace Picture;

constexpr FileBrowserLayout FileBrowserLayout1024 = {
    .DiskButtonRight = {DiskButtonRight1024, DiskButtonRightFocused1024},
    .DiskButtonLeft = {DiskButtonLeft1024, DiskButtonLeftFocused1024},
    .DiskIcon = FileIconDisk1024,
    .ParentIcon = FileIconParent1024,
    .FileIcon = FileIconFile1024,
    .FolderIcon = FileIconFolder1024,
    .UsbIcon = FileIconUsb1024,
    .PanelY = 125,
    .PanelInside = {960, 550},
    .PanelBorder = 2,
    .SideMargin = 20,
    .DiskButtonTop = 15,
    .DiskButtonHeight = 36,
    .DiskButtonTextX = 52,
    .Files = {620, 32, 380, 7, 63, 8, 2},
    .Description = {280, 32, 380, 7, 63, 8, 2},
    .NameBox = {532, 31},
    .DiskListVertical = 8,
    .DiskListSide = 4,
    .IconColumn = 30,
};

constexpr FileBrowserLayout FileBrowserLayout1920 = {
    .DiskButtonRight = {DiskButtonRight1920, DiskButtonRightFocused1920},
    .DiskButtonLeft = {DiskButtonLeft1920, DiskButtonLeftFocused1920},
    .DiskIcon = FileIconDisk1920,
    .ParentIcon = FileIconParent1920,
    .FileIcon = FileIconFile1920,
    .FolderIcon = FileIconFolder1920,
    .UsbIcon = FileIconUsb1920,
    .PanelY = 175,
    .PanelInside = {1740, 770},
    .PanelBorder = 2,
    .SideMargin = 36,
    .DiskButtonTop = 20,
    .DiskButtonHeight = 50,
    .DiskButtonTextX = 54,
    .Files = {1120, 48, 536, 10, 88, 14, 2},
    .Description = {500, 48, 536, 10, 88, 14, 2},
    .NameBox = {977, 43},
    .DiskListVertical = 11,
    .DiskListSide = 6,
    .IconColumn = 34,
};

namespace {

/// The longest name that the name box takes, or that a chosen file puts there.
constexpr size_t NameLength = 64;
/// How deep the user may go into a volume's folders: a folder that holds itself cannot take every file handle.
constexpr size_t MaximumDepth = 64;
constexpr std::u16string_view AnyFile = u"*.*";
/// Added to a name while its file is being written, so that a failure leaves the old file alone.
constexpr std::u16string_view WritingSuffix = u"~";

constexpr Color TextColor = 0x141414;
constexpr Color HeadingColor = 0xF5F5F5;
constexpr Color ChosenFileColor = 0x00FCFF;
constexpr Color ChosenRowColor = 0x14778A;
constexpr uint8_t BackdropShade = 102;
constexpr Color BackdropColor = 0x050505;

constexpr ShapeStyle Framed = ShapeStyle::Rectangle | ShapeStyle::InnerOutline | ShapeStyle::VerticalGradient;
constexpr ShapeStyle Band = ShapeStyle::VerticalGradient | ShapeStyle::WholeArea;

Shape Gradient(ShapeStyle style, Color top, Color bottom, Color outline = 0, Color inner = 0) {
  return {.Style = style, .Outline = outline, .Inner = inner, .Fill = top, .SecondFill = bottom};
}

EFI_STATUS PaintShape(Canvas canvas, Rect area, const Shape& shape) {
  const PixelBuffer painted = TRY(DrawShapeOnCanvas(area.Size(), shape));
  WritePixelRect(canvas, area.Origin(), painted);
  return EFI_SUCCESS;
}

EFI_STATUS PaintText(Canvas canvas, Rect box, std::u16string_view text, Color color) {
  const TextBitmap bitmap = TRY(RenderGlyphString(text, BodyFont(), color));
  const Point at = {box.Centered(bitmap.Size()).X, box.Y + bitmap.CenteredTop(box.Height, BodyFont())};
  BlendPixelRect(canvas, at, bitmap.Pixels);
  return EFI_SUCCESS;
}

EFI_STATUS ShowIcon(const EFI_GUID& file, Rect cell) {
  const FvImage icon = LoadFvImage(file);
  if (icon.Pixels.Empty()) return EFI_SUCCESS;
  return AddSharedOneShotLayer(cell.Centered(icon.Size()), icon.Pixels, {.PerPixelAlpha = icon.HasAlpha});
}

std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

/// The part of the pattern from its first dot, unless that is a wildcard itself: no file can be named "NOTES.*".
std::u16string_view ExtensionOf(std::u16string_view pattern) {
  const size_t dot = pattern.find(u'.');
  if (dot == pattern.npos) return {};
  const std::u16string_view extension = pattern.substr(dot);
  return extension.find_first_of(u"*?") == extension.npos ? extension : std::u16string_view();
}

Result<String> Joined(std::u16string_view first, std::u16string_view second) {
  String joined = TRY(String::Copy(first));
  TRY(joined.Append(second));
  return joined;
}

/// The strip under the panes, inside the panel, where the name box and the buttons are.
Rect StripArea(const FileBrowserLayout& layout, Rect panel) {
  const auto& files = layout.Files;
  const int top = files.Top + files.Heading + files.Body + files.BottomBand;
  return {panel.X, panel.Y + top, panel.Width, panel.Height - top};
}

/// The drop-down list of volumes under the disk button, over a darkened screen.
class UiDiskList : public UiObject {
 public:
  UiDiskList(const FileBrowserLayout& layout, std::span<const VolumeRecord> volumes, Rect button)
      : layout_(layout), volumes_(volumes), button_(button) {}

  EFI_STATUS Initialize();
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override {
    const EFI_STATUS status = list_.HandleAction(action);
    return closed_ ? EFI_ABORTED : status;
  }

  std::optional<size_t> Choice() const { return choice_; }

 private:
  const FileBrowserLayout& layout_;
  std::span<const VolumeRecord> volumes_;
  Rect button_;
  UiListBox list_;
  GraphicsLayer panel_{AfterFlush::Hide};
  std::optional<size_t> choice_;
  bool closed_ = false;
};

EFI_STATUS UiDiskList::Initialize() {
  const ScreenLayout& screen = ActiveLayout();
  const int room = (gGraphicsScreen.Height - button_.Bottom() - 2 * layout_.DiskListVertical) / screen.RowHeight;
  const int rows = std::clamp(static_cast<int>(volumes_.size()), 1, std::max(room, 1));
  const Rect area = {button_.X, button_.Bottom(), button_.Width,
                     rows * screen.RowHeight + 2 * layout_.DiskListVertical};

  Vector<String> names;
  for (const VolumeRecord& volume : volumes_) TRY(names.Append(TRY(String::Copy(volume.Name))));
  list_.SetStyle(PopupStyle::Bare);
  list_.SetRowLimit(rows);
  list_.SetItems(std::move(names));
  const int bar = list_.HasScrollBar() ? screen.ScrollBarInset : 0;
  list_.PlaceRows({area.X + layout_.DiskListSide, area.Y + layout_.DiskListVertical,
                   area.Width - 2 * layout_.DiskListSide - bar, screen.RowHeight});
  list_.PlaceScrollBar({area.Right() - layout_.DiskListSide - screen.ScrollBarWidth, area.Y + layout_.DiskListVertical,
                        screen.ScrollBarWidth, rows * screen.RowHeight});
  list_.NormalTextColor = TextColor;
  list_.SelectedTextColor = ChosenFileColor;
  list_.HighlightColor = ChosenRowColor;
  list_.TextIndent = layout_.IconColumn;
  list_.SetCallback([this](std::optional<size_t> choice) {
    choice_ = choice;
    closed_ = true;
  });

  TRY(panel_.Allocate(area.Size()));
  TRY(PaintShape(panel_.Pixels(), Rect::At({}, area.Size()), Gradient(Band, 0xEFEFEF, 0xD2D2D2)));
  panel_.KeyTransparent = false;
  panel_.Position = area.Origin();
  return EFI_SUCCESS;
}

EFI_STATUS UiDiskList::Draw() {
  BringLayerToTop(panel_);
  TRY(list_.Draw());
  const Rect first = list_.FirstRow();
  const size_t shown = list_.FirstShown();
  for (size_t index = shown; index < shown + static_cast<size_t>(list_.VisibleRows()); ++index) {
    const int row = static_cast<int>(index - shown);
    const Rect cell = {button_.X + 8, first.Y + row * first.Height, layout_.IconColumn, first.Height};
    TRY(ShowIcon(volumes_[index].Usb ? layout_.UsbIcon : layout_.DiskIcon, cell));
  }
  return EFI_SUCCESS;
}

/// The screen as it is, blurred and darkened, shown once under the list.
EFI_STATUS ShowDarkenedScreen() {
  PixelBuffer screen = TRY(ReadPixelRect(gGraphicsScreen.LastFlushed, gGraphicsScreen.Bounds()));
  TRY(BoxBlur(screen, BlurKernel::Box5x5));
  BlendRect(screen, screen.Bounds(), BackdropColor, BackdropShade);
  TRY(AddOneShotLayer({}, std::move(screen)));
  UpdateScreen();
  return EFI_SUCCESS;
}

}  // namespace

UiFileBrowser::UiFileBrowser(FileBrowserOwner& owner)
    : owner_(owner), layout_(&ActiveLayout() == &Layout1920 ? &FileBrowserLayout1920 : &FileBrowserLayout1024) {
  MoveFocus(Focus::DiskButton);
}

Rect UiFileBrowser::PanelArea() const {
  const Extent size = {layout_->PanelInside.Width + 2 * layout_->PanelBorder,
                       layout_->PanelInside.Height + 2 * layout_->PanelBorder};
  return {(gGraphicsScreen.Width - size.Width) / 2, layout_->PanelY, size.Width, size.Height};
}

EFI_STATUS UiFileBrowser::Build() {
  if (Pattern.empty()) Pattern = TRY(String::Copy(AnyFile));
  TRY(BuildPanel());
  TRY(BuildButtons());
  TRY(BuildDiskButton());
  TRY(BuildPane(filesPane_, layout_->Files, layout_->SideMargin, HiiGetString(Str::FilesHeading)));
  BuildFileList();
  const int descriptionX = PanelArea().Width - layout_->SideMargin - layout_->Description.Width;
  TRY(BuildPane(descriptionPane_, layout_->Description, descriptionX, HiiGetString(Str::FileDescriptionHeading)));
  BuildDescription();
  BuildNameBox();
  built_ = true;
  return RefreshFileList() == EFI_OUT_OF_RESOURCES ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS UiFileBrowser::BuildPanel() {
  const Rect area = PanelArea();
  TRY(panel_.Allocate(area.Size()));
  const Canvas canvas = panel_.Pixels();
  TRY(PaintShape(canvas, canvas.Bounds(), Gradient(Framed, 0xF8F8F8, 0xC5C7C8, 0xADADAD, 0xFFFFFF)));
  const Rect strip = StripArea(*layout_, area).MovedBy({-area.X, -area.Y});
  const String label = HiiGetString(Str::FileNameLabel);
  const int labelWidth = GetStringPixelWidth(label, BodyFont());
  TRY(PaintText(canvas, {layout_->SideMargin, strip.Y, labelWidth, strip.Height}, label, TextColor));
  panel_.KeyTransparent = false;
  panel_.Position = area.Origin();
  return EFI_SUCCESS;
}

EFI_STATUS UiFileBrowser::BuildButtons() {
  const Rect panel = PanelArea();
  const Rect strip = StripArea(*layout_, panel);
  for (UiButton* button : {&confirmButton_, &exitButton_}) {
    button->SetFaces(std::span(ActiveLayout().PopupButtonImages).first(2));
  }
  const Extent size = confirmButton_.Bounds.Size();
  const int y = strip.Y + (strip.Height - size.Height) / 2;
  const int right = panel.Right() - layout_->SideMargin;
  confirmButton_.SetPosition({right - 2 * size.Width - size.Width / 2, y});
  exitButton_.SetPosition({right - size.Width, y});
  const Str label = Mode == FileBrowserMode::Save ? Str::SaveFile : Str::LoadFile;
  TRY(confirmButton_.SetFittedText(HiiGetString(label), size.Width));
  TRY(exitButton_.SetFittedText(HiiGetString(Str::ExitFileBrowser), size.Width));
  confirmButton_.SetCallback([this] {
    MoveFocus(Focus::NameBox);
    Confirm();
  });
  exitButton_.SetCallback([this] {
    MoveFocus(Focus::ExitButton);
    done_ = true;
  });
  return EFI_SUCCESS;
}

Result<PixelBuffer> UiFileBrowser::PaintDiskButtonFace(const Shape& shape, const EFI_GUID& right,
                                                       const EFI_GUID& left) const {
  const Extent size = diskButton_.Bounds.Size();
  PixelBuffer face = TRY(DrawShapeOnCanvas(size, shape));
  const FvImage rightImage = LoadFvImage(right);
  const FvImage leftImage = LoadFvImage(left);
  BlendPixelRect(face, {size.Width - rightImage.Width() - 1, (size.Height - rightImage.Height()) / 2},
                 rightImage.Pixels, rightImage.HasAlpha);
  BlendPixelRect(face, {layout_->PanelBorder, (size.Height - leftImage.Height()) / 2}, leftImage.Pixels,
                 leftImage.HasAlpha);
  return face;
}

EFI_STATUS UiFileBrowser::BuildDiskButton() {
  const Rect panel = PanelArea();
  const int margin = layout_->SideMargin;
  diskButton_.SetPosition({panel.X + margin, panel.Y + layout_->DiskButtonTop});
  diskButton_.SetDimensions({panel.Width - 2 * margin, layout_->DiskButtonHeight});
  PixelBuffer normal = TRY(PaintDiskButtonFace(Gradient(Framed, 0x7D7E7D, 0x0E0E0E, 0x000000, 0xA6A6A6),
                                               layout_->DiskButtonRight[0], layout_->DiskButtonLeft[0]));
  PixelBuffer lit = TRY(PaintDiskButtonFace(Gradient(Framed, 0xCFDDE8, 0x596A72, 0x5E6F77, 0xFFFFFF),
                                            layout_->DiskButtonRight[1], layout_->DiskButtonLeft[1]));
  diskButton_.SetFaces(std::move(normal), std::move(lit));
  diskButton_.SetTextColors(0xD3D3D3, 0xFAFAFA);
  diskButton_.SetTextPosition({layout_->DiskButtonTextX, (layout_->DiskButtonHeight - BodyFont().Height) / 2});
  TRY(diskButton_.SetText(HiiGetString(Str::SelectDisk)));
  diskButton_.SetCallback([this] { SelectDisk(); });
  return EFI_SUCCESS;
}

EFI_STATUS UiFileBrowser::BuildPane(GraphicsLayer& pane, const FileBrowserLayout::Pane& metrics, int x,
                                    std::u16string_view heading) {
  const Rect panel = PanelArea();
  const int bandTop = metrics.Heading + metrics.Body;
  TRY(pane.Allocate({metrics.Width, bandTop + metrics.BottomBand}));
  const Canvas canvas = pane.Pixels();
  const Rect headingBand = {0, 0, metrics.Width, metrics.Heading};
  TRY(PaintShape(canvas, headingBand, Gradient(Band, 0x6A6A6A, 0x262626)));
  TRY(PaintShape(canvas, {0, metrics.Heading, metrics.Width, metrics.Body},
                 Gradient(Framed, 0xC0C0C0, 0x8D8D8D, 0x464646, 0x8D8D8D)));
  TRY(PaintShape(canvas, {1, bandTop, metrics.Width - 2, metrics.BottomBand}, Gradient(Band, 0x8D8D8D, 0x464646)));
  TRY(PaintText(canvas, headingBand, heading, HeadingColor));
  pane.Position = {panel.X + x, panel.Y + metrics.Top};
  return EFI_SUCCESS;
}

void UiFileBrowser::BuildFileList() {
  const auto& pane = layout_->Files;
  const int rowHeight = ActiveLayout().RowHeight;
  fileListArea_ = {filesPane_.Position.X, filesPane_.Position.Y + pane.Heading, pane.Width,
                   pane.Body + pane.BottomBand};
  const int rows = std::max(1, (pane.Body - 2 * pane.InnerMargin) / rowHeight);
  fileTextWidth_ = pane.Width - 2 * (pane.ExtraMargin + pane.InnerMargin);
  fileList_.SetStyle(PopupStyle::Bare);
  fileList_.SetRowLimit(rows);
  fileList_.NormalTextColor = TextColor;
  fileList_.SelectedTextColor = ChosenFileColor;
  fileList_.HighlightColor = ChosenRowColor;
  fileList_.TextIndent = layout_->IconColumn;
  const int barWidth = ActiveLayout().ScrollBarWidth;
  fileList_.PlaceScrollBar({fileListArea_.Right() - pane.InnerMargin - barWidth, fileListArea_.Y + pane.InnerMargin,
                            barWidth, rows * rowHeight});
  // A click only chooses, so that a file's name and description are seen before it is saved over or loaded.
  fileList_.SetCallback([this](std::optional<size_t> choice) {
    if (!choice) return;
    clicking_ ? SelectionChanged() : OpenChosenEntry();
  });
}

void UiFileBrowser::BuildDescription() {
  const auto& pane = layout_->Description;
  const int rowHeight = ActiveLayout().RowHeight;
  descriptionArea_ = {descriptionPane_.Position.X, descriptionPane_.Position.Y + pane.Heading, pane.Width, pane.Body};
  const int rows = std::max(1, (pane.Body - 2 * pane.InnerMargin) / rowHeight);
  description_.SetStyle(PopupStyle::Bare);
  description_.SetRowLimit(rows);
  description_.NormalTextColor = TextColor;
  description_.SelectedTextColor = HeadingColor;
  description_.SetItems({});
  PlaceDescriptionRows();
  description_.Focused = false;
}

/// With a scroll bar the lines end where it begins: the bar's width taken from the pane alone would leave them
/// running into it by the margin on their left.
void UiFileBrowser::PlaceDescriptionRows() {
  const auto& pane = layout_->Description;
  const ScreenLayout& screen = ActiveLayout();
  const int barWidth = screen.ScrollBarWidth;
  const int rowsX = descriptionArea_.X + pane.ExtraMargin + pane.InnerMargin;
  const int barX = descriptionArea_.Right() - pane.InnerMargin - barWidth;
  const int width = description_.HasScrollBar() ? barX - rowsX : pane.Width - 2 * (pane.ExtraMargin + pane.InnerMargin);
  description_.PlaceRows({rowsX, descriptionArea_.Y + pane.InnerMargin, width, screen.RowHeight});
  description_.PlaceScrollBar(
      {barX, descriptionArea_.Y + pane.InnerMargin, barWidth, description_.VisibleRows() * screen.RowHeight});
}

void UiFileBrowser::BuildNameBox() {
  const Rect strip = StripArea(*layout_, PanelArea());
  const FontSize font = BodyFont();
  const int labelWidth = GetStringPixelWidth(HiiGetString(Str::FileNameLabel), font);
  const Extent size = layout_->NameBox;
  nameBox_.Bounds = {strip.X + layout_->SideMargin + labelWidth + font.Width,
                     strip.Y + (strip.Height - size.Height) / 2, size.Width, size.Height};
  nameBox_.Font = font;
}

EFI_STATUS UiFileBrowser::Draw() {
  if (!gGraphicsScreen.IsRunning()) return EFI_NOT_READY;
  if (!built_) {
    TRY(nameBox_.Editor.Initialize(NameLength, NameLength));
    TRY(Build());
  }
  BringLayerToTop(panel_);
  BringLayerToTop(filesPane_);
  BringLayerToTop(descriptionPane_);
  TRY(confirmButton_.Draw());
  TRY(exitButton_.Draw());
  TRY(diskButton_.Draw());
  TRY(fileList_.Draw());
  if (HasEntries()) TRY(DrawIcons());
  TRY(description_.Draw());
  return nameBox_.Draw();
}

EFI_STATUS UiFileBrowser::DrawIcons() {
  const Rect first = fileList_.FirstRow();
  const size_t shown = fileList_.FirstShown();
  const size_t end = std::min(entries_.size(), shown + static_cast<size_t>(fileList_.VisibleRows()));
  for (size_t index = shown; index < end; ++index) {
    const FileInfo& entry = entries_[index];
    const EFI_GUID& icon = !entry.IsDirectory()  ? layout_->FileIcon
                           : entry.Name == u".." ? layout_->ParentIcon
                                                 : layout_->FolderIcon;
    const int row = static_cast<int>(index - shown);
    TRY(ShowIcon(icon, {first.X, first.Y + row * first.Height, layout_->IconColumn, first.Height}));
  }
  return EFI_SUCCESS;
}

void UiFileBrowser::Tell(Str message) const {
  static_cast<void>(AskMessageBox(MessageTitle, HiiGetString(message), MessageBoxType::Ok));
}

void UiFileBrowser::SelectDisk() {
  // The focus follows the button that was worked, so that no other part stays lit beside the list.
  MoveFocus(Focus::DiskButton);
  auto volumes = EnumerateFileSystems(Mode == FileBrowserMode::Save);
  if (!volumes || volumes->empty()) return Tell(Str::NoDisksFound);
  const auto chosen = RunDiskList(*volumes);
  if (!chosen) return;
  // The button names a disk only once its files are listed: one that cannot be opened leaves the last one in place.
  if (Failed(OpenRoot((*volumes)[*chosen]))) return Tell(Str::DiskNotReadable);
  volume_ = std::move((*volumes)[*chosen]);
  // A long name is cut short rather than run over the button's pictures.
  static_cast<void>(diskButton_.SetFittedText(
      volume_->Name, diskButton_.Bounds.Width - layout_->DiskButtonTextX - layout_->DiskButtonTextX));
  if (HasEntries()) MoveFocus(Focus::FileList);
}

Result<size_t> UiFileBrowser::RunDiskList(std::span<const VolumeRecord> volumes) {
  const auto list = TRY(Make<UiDiskList>(*layout_, volumes, diskButton_.Bounds));
  TRY(list->Initialize());
  Owned<GraphicsLayer> before = CreateSnapshotLayer(gGraphicsScreen.Bounds());
  TRY(ShowDarkenedScreen());
  const EFI_STATUS status = RunModal(*list);
  AddOneShotLayer(std::move(before));
  UpdateScreen();
  TRY(status);
  if (!list->Choice()) return EFI_ABORTED;
  return *list->Choice();
}

/// Fails only when the volume cannot be opened: a root without files to list is still of use for saving.
EFI_STATUS UiFileBrowser::OpenRoot(const VolumeRecord& volume) {
  // The folders open now are let go only once the root has taken their place: a failure keeps them all.
  Vector<OpenFile> opened;
  TRY(opened.Append(TRY(OpenFile::OpenRoot(volume.Handle))));
  directories_ = std::move(opened);
  static_cast<void>(ListDirectory());
  return EFI_SUCCESS;
}

/// A folder that cannot be read, or whose owner's filter fails, is listed as empty rather than with what was there.
EFI_STATUS UiFileBrowser::ListDirectory() {
  entries_.Reset();
  auto entries = ReadDirectoryEntries(directories_.back(), Pattern);
  if (entries) {
    entries_ = std::move(*entries);
    if (Failed(owner_.FilterEntries(directories_.back(), entries_))) entries_.Reset();
  }
  const EFI_STATUS refreshed = RefreshFileList();
  return entries ? refreshed : entries.Status();
}

/// The list keeps its own copies of the names: texts added to the string package would never be freed.
EFI_STATUS UiFileBrowser::RefreshFileList() {
  Vector<String> names;
  TRY(names.Reserve(entries_.size()));
  for (const FileInfo& entry : entries_) TRY(names.Append(TRY(String::Copy(entry.Name))));
  if (names.empty()) TRY(names.Append(HiiGetString(Str::FileListEmpty)));

  const auto& pane = layout_->Files;
  const int rows = std::max(1, (pane.Body - 2 * pane.InnerMargin) / ActiveLayout().RowHeight);
  const bool scrolls = entries_.size() > static_cast<size_t>(rows);
  fileList_.PlaceRows({fileListArea_.X + pane.ExtraMargin + pane.InnerMargin, fileListArea_.Y + pane.InnerMargin,
                       fileTextWidth_ - (scrolls ? ActiveLayout().ScrollBarInset : 0), ActiveLayout().RowHeight});
  fileList_.PlaceScrollBar({fileListArea_.Right() - pane.InnerMargin - ActiveLayout().ScrollBarWidth,
                            fileListArea_.Y + pane.InnerMargin, ActiveLayout().ScrollBarWidth,
                            rows * ActiveLayout().RowHeight});
  fileList_.SetItems(std::move(names));
  fileList_.Select(0);
  SelectionChanged();
  return HasEntries() ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

void UiFileBrowser::SelectionChanged() {
  if (!HasEntries()) {
    nameBox_.Editor.SetText({});
    description_.SetItems({});
    description_.Focused = false;
    return;
  }
  const FileInfo& entry = entries_[fileList_.Selected()];
  if (!entry.IsDirectory()) nameBox_.Editor.SetText(entry.Name.size() > NameLength ? u"" : entry.Name.View());
  auto lines = owner_.DescribeFile(directories_.back(), entry);
  if (!lines) return;
  description_.SetItems(std::move(*lines));
  description_.Select(0);
  PlaceDescriptionRows();
  description_.Focused = false;
}

void UiFileBrowser::OpenChosenEntry() {
  if (!HasEntries() || directories_.empty()) return;
  const FileInfo& entry = entries_[fileList_.Selected()];
  if (!entry.IsDirectory()) return Confirm();
  if (entry.Name == u"..") {
    if (directories_.size() > 1) directories_.Truncate(directories_.size() - 1);
  } else if (directories_.size() < MaximumDepth) {
    auto folder = directories_.back().Open(entry.Name, EFI_FILE_MODE_READ);
    if (folder && Failed(directories_.Append(std::move(*folder)))) return;
  }
  static_cast<void>(ListDirectory());
}

Result<String> UiFileBrowser::ConfirmedName() const { return String::Copy(Trimmed(nameBox_.Editor.Text())); }

void UiFileBrowser::Confirm() {
  nameBox_.Editor.EndEdit();
  const auto name = ConfirmedName();
  if (!name) return;
  if (directories_.empty()) return Tell(Str::SelectDiskFirst);
  if (name->empty()) return Tell(Str::EnterFileName);
  const OpenFile& directory = directories_.back();
  const EFI_STATUS status = Mode == FileBrowserMode::Save ? SaveAs(directory, *name) : LoadFrom(directory, *name);
  if (Succeeded(status)) done_ = true;
}

/// The new contents go under a name of their own first, and take the old file's place only once they are complete: a
/// save that fails or is refused leaves the old file as it was.
EFI_STATUS UiFileBrowser::SaveAs(const OpenFile& directory, std::u16string_view typed) {
  const String name = TRY(Joined(typed, MatchWildcard(Pattern, typed) ? u"" : ExtensionOf(Pattern)));
  constexpr uint64_t ReadWrite = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;
  bool replaces = false;
  if (auto existing = directory.Open(name, EFI_FILE_MODE_READ)) {
    // A folder, or a file that may not be written, can take no new contents under its name.
    const auto info = existing->Info();
    if (!info || info->IsDirectory() || info->IsReadOnly()) {
      Tell(Str::CannotCreateFile);
      return EFI_ACCESS_DENIED;
    }
    const uint8_t answer = AskMessageBox(MessageTitle, HiiGetString(Str::OverwriteFile), MessageBoxType::YesNoPreferNo)
                               .ValueOr(SecondButton);
    if (answer != FirstButton) return EFI_ABORTED;
    replaces = true;
  }

  const String writing = TRY(Joined(name, WritingSuffix));
  // What an earlier save left under that name goes first: written over, its tail would stay after the new contents.
  auto stale = directory.Open(writing, ReadWrite);
  auto file = stale && stale->Delete() != EFI_SUCCESS ? Result<OpenFile>(EFI_ACCESS_DENIED)
                                                      : directory.Open(writing, ReadWrite | EFI_FILE_MODE_CREATE);
  if (!file) {
    // Said rather than left silent, as the owner says how a save that got under way ended.
    Tell(Str::CannotCreateFile);
    return file.Status();
  }
  const EFI_STATUS status = Replace(directory, *file, name, replaces);
  owner_.SaveEnded(status);
  return status;
}

EFI_STATUS UiFileBrowser::Replace(const OpenFile& directory, OpenFile& file, const String& name, bool replaces) {
  EFI_STATUS status = owner_.SaveFile(file);
  if (Succeeded(status)) status = file.Flush();
  if (Succeeded(status) && replaces) {
    auto old = directory.Open(name, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE);
    status = old ? old->Delete() : old.Status();
  }
  if (status != EFI_SUCCESS) {
    static_cast<void>(file.Delete());
    return Failed(status) ? status : EFI_ACCESS_DENIED;
  }
  // Should this fail, the new contents are still there under the other name.
  return file.Rename(name);
}

EFI_STATUS UiFileBrowser::LoadFrom(const OpenFile& directory, std::u16string_view name) {
  auto file = directory.Open(name, EFI_FILE_MODE_READ);
  if (!file) file = directory.Open(TRY(Joined(name, ExtensionOf(Pattern))), EFI_FILE_MODE_READ);
  return owner_.LoadFile(TRY(std::move(file)));
}

void UiFileBrowser::MoveFocus(Focus to) {
  focus_ = to;
  diskButton_.SetFocus(to == Focus::DiskButton);
  confirmButton_.SetFocus(to == Focus::ConfirmButton);
  exitButton_.SetFocus(to == Focus::ExitButton);
  nameBox_.SetFocus(to == Focus::NameBox);
}

EFI_STATUS UiFileBrowser::HandleAction(ActionRecord& action) {
  if (action.Code() == ActionEscape) return EFI_ABORTED;
  if (action.IsTimer()) return nameBox_.HandleAction(action);
  if (action.IsMouse()) return HandleMouse(action);
  if (action.IsKey()) return HandleKey(action);
  return EFI_UNSUPPORTED;
}

EFI_STATUS UiFileBrowser::HandleMouse(ActionRecord& action) {
  const UiActionCode code = action.Code();
  EFI_STATUS status = EFI_UNSUPPORTED;
  // Each button follows the pointer with its highlight; a click works it. Passing over one leaves an edit of the name
  // open, so that no typed key is lost.
  for (UiButton* button : {&diskButton_, &confirmButton_, &exitButton_}) {
    if (button->HandleAction(action) == EFI_SUCCESS) status = EFI_SUCCESS;
  }
  if (status == EFI_SUCCESS && code == ActionMouseClick) return status;

  if (action.IsMouseIn(fileListArea_)) {
    if (!HasEntries()) return status;
    if (code == ActionEnter) {
      OpenChosenEntry();
      return EFI_SUCCESS;
    }
    if (code == ActionMouseClick) MoveFocus(Focus::FileList);
    clicking_ = true;
    const EFI_STATUS listed = fileList_.HandleAction(action);
    clicking_ = false;
    if (listed == EFI_SUCCESS && code != ActionMouseClick) SelectionChanged();
    return listed == EFI_SUCCESS || code == ActionMouseClick ? EFI_SUCCESS : status;
  }
  // The wheel and the scroll bar reach a description longer than its pane, which no key does.
  if (action.IsMouseIn(descriptionArea_)) {
    const EFI_STATUS scrolled = description_.HandleAction(action);
    description_.Focused = false;
    return scrolled == EFI_SUCCESS ? scrolled : status;
  }
  if (code == ActionMouseClick && action.IsMouseIn(nameBox_.Bounds)) {
    MoveFocus(Focus::NameBox);
    return nameBox_.HandleAction(action);
  }
  return status;
}

EFI_STATUS UiFileBrowser::HandleKey(ActionRecord& action) {
  const UiActionCode code = action.Code();
  const bool tab = code == ActionTab;
  switch (focus_) {
    case Focus::DiskButton:
      if (tab) MoveFocus(HasEntries() ? Focus::FileList : Focus::NameBox);
      if (code == ActionEnter) SelectDisk();
      return tab || code == ActionEnter ? EFI_SUCCESS : EFI_UNSUPPORTED;
    case Focus::FileList: {
      if (tab) {
        MoveFocus(Focus::NameBox);
        return EFI_SUCCESS;
      }
      if (!HasEntries()) return EFI_UNSUPPORTED;
      const EFI_STATUS status = fileList_.HandleAction(action);
      if (status == EFI_SUCCESS && code != ActionEnter) SelectionChanged();
      return status;
    }
    // Tab into the box starts an edit at once, so that a name is typed without the mouse; Right moves the caret.
    case Focus::NameBox:
      if (tab) MoveFocus(Focus::ConfirmButton);
      if (code == ActionEnter) Confirm();
      if (tab || code == ActionEnter) return EFI_SUCCESS;
      return nameBox_.HandleAction(action);
    case Focus::ConfirmButton:
      if (tab) MoveFocus(Focus::ExitButton);
      if (code == ActionEnter) {
        MoveFocus(Focus::NameBox);
        Confirm();
      }
      return tab || code == ActionEnter ? EFI_SUCCESS : EFI_UNSUPPORTED;
    case Focus::ExitButton:
      if (tab) MoveFocus(Focus::DiskButton);
      if (code == ActionEnter) done_ = true;
      return tab || code == ActionEnter ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }
  return EFI_UNSUPPORTED;
}

}  // namespace foyer
