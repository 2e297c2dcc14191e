#include "update/flash/ImageScan.h"

#include <algorithm>

#include "core/boot/BootMenu.h"
#include "core/lib/EscapePoll.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "graphics/screen/Screen.h"
#include "platform/uefi/BlockIo.h"
#include "strings/Tokens.h"
#include "ui/files/File.h"
#include "ui/popups/MessageBox.h"
#include "ui/popups/PopupScreen.h"
#include "update/flash/ImageList.h"

namespace foyer {

constinit ImageCandidateList gImageCandidates;
constinit bool gRescanRequested = false;

namespace {

constexpr size_t ShownPathLength = 47;
constexpr size_t ShortenedPathLength = 46;
constexpr size_t ShownTailLength = 45;
constexpr std::u16string_view Ellipsis = u"...";
constexpr std::u16string_view Root = u"\\";
constexpr std::u16string_view ImagePrefixes[] = {u"QZ7VR4A", u"R5308"};
/// Larger files are no image of a 16 MiB chip, whatever their prefix.
constexpr size_t LargestImageFile = 64 * 1024 * 1024;
/// A volume's search reads no more entries than a full folder on each level holds, so that a damaged folder that holds
/// itself and whose entries run on cannot keep it going.
constexpr size_t MostEntriesPerVolume = size_t{DeepestFolder} * MaximumFolderEntries;
/// The first look for Esc, once the box is up.
constexpr uint64_t FirstPoll = Milliseconds(500);

/// The box that shows the folder being searched, over whatever the screen shows.
struct WaitBox {
  PopupScreen Screen;
  UiMessageBox Box;
};
constinit WaitBox* gWaitBox = nullptr;

void ShowScanPath(std::u16string_view path) {
  if (gWaitBox == nullptr) return;
  String shown;
  if (path.size() <= ShownPathLength) {
    shown = String::Copy(path).ValueOr();
  } else if (auto shortened = ShortenScanPath(path)) {
    shown = std::move(*shortened);
  } else {
    return;
  }
  if (Failed(gWaitBox->Box.SetMessage(shown))) return;
  const DrawingGuard guard;
  if (Succeeded(gWaitBox->Box.Draw())) UpdateScreen();
}

Result<Owned<WaitBox>> OpenWaitBox() {
  auto box = TRY(Make<WaitBox>());
  TRY(box->Screen.Status());
  box->Box.SetStyle(Without(PopupStyle::Default, PopupStyle::CloseButton));
  constexpr std::u16string_view blanks = u"                                               ";
  static_assert(blanks.size() == ShownPathLength);
  TRY(box->Box.Initialize(HiiGetString(Str::RapidburnTitle), blanks, MessageBoxType::NoButtons));
  const DrawingGuard guard;
  TRY(box->Box.Draw());
  UpdateScreen();
  return box;
}

bool HasImagePrefix(std::u16string_view name) {
  return std::ranges::any_of(ImagePrefixes, [name](std::u16string_view prefix) {
    if (name.size() < prefix.size()) return false;
    return std::ranges::equal(name.substr(0, prefix.size()), prefix,
                              [](char16_t character, char16_t wanted) { return ToUpper(character) == wanted; });
  });
}

bool IsRemovable(EFI_HANDLE volume) {
  const auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(volume);
  return blocks != nullptr && blocks->Media != nullptr && blocks->Media->RemovableMedia;
}

EFI_STATUS AddCandidate(std::u16string_view path, ImageVersion version, EFI_HANDLE volume) {
  if (gImageCandidates.Count >= MaximumCandidates) return EFI_SUCCESS;
  ImageCandidate candidate{.Path = TRY(String::Copy(path)), .Version = version, .Volume = volume};
  candidate.DisplayName = TRY(FormatImageVersion(path, version));
  TRY(gImageCandidates.Entries.Append(std::move(candidate)));
  ++gImageCandidates.Count;
  return EFI_SUCCESS;
}

struct Walk {
  EFI_HANDLE Volume;
  bool Removable;
  /// Esc stops every walk at its next entry.
  const EscapePoll& Escape;
  size_t EntriesLeft = MostEntriesPerVolume;
};

/// False ends the walk of the folder the file is in.
bool ConsiderFile(const Walk& walk, const OpenFile& directory, const FileInfo& entry, std::u16string_view path) {
  if (!HasImagePrefix(entry.Name) || entry.Head.FileSize < RomSize || entry.Head.FileSize > LargestImageFile) {
    return true;
  }
  auto file = directory.Open(entry.Name, EFI_FILE_MODE_READ);
  if (!file) return false;
  auto contents = file->ReadAll(LargestImageFile);
  if (!contents) return false;
  const auto rom = StripImageTrailer(*contents);
  const auto version = rom ? ValidateFirmwareImage(*rom, VersionGate::Open) : std::nullopt;
  if (version) AddCandidate(path, *version, walk.Volume);
  return true;
}

void ScanDirectoryForImages(Walk& walk, const OpenFile& directory, std::u16string_view directoryPath, int depth) {
  while (!walk.Escape.Pressed() && walk.EntriesLeft > 0) {
    --walk.EntriesLeft;
    const auto read = directory.ReadEntry();
    if (!read || !*read) return;
    const FileInfo& entry = **read;
    if ((entry.Head.Attribute & (EFI_FILE_HIDDEN | EFI_FILE_SYSTEM)) != 0 || entry.Name.empty() ||
        entry.Name[0] == u'.') {
      continue;
    }
    const auto path = BuildImagePath(directoryPath, entry.Name);
    if (!path) return;
    if (entry.IsDirectory()) {
      // Fixed disks are searched in their root folder only.
      if (directoryPath == Root && !walk.Removable) continue;
      if (depth >= DeepestFolder) continue;
      const auto folder = directory.Open(entry.Name, EFI_FILE_MODE_READ);
      if (!folder) return;
      ShowScanPath(*path);
      ScanDirectoryForImages(walk, *folder, *path, depth + 1);
      continue;
    }
    ShowScanPath(*path);
    if (!ConsiderFile(walk, directory, entry, *path)) return;
  }
}

void ScanVolumes(std::span<const EFI_HANDLE> volumes) {
  const EscapePoll escape(FirstPoll);
  for (const EFI_HANDLE volume : volumes) {
    const auto root = OpenFile::OpenRoot(volume);
    Walk walk{volume, IsRemovable(volume), escape};
    if (root) ScanDirectoryForImages(walk, *root, Root, 0);
  }
}

/// Highest version first; equal versions keep the order in which they were found.
void SortCandidates() {
  auto& list = gImageCandidates;
  const auto versionAt = [](size_t position) {
    return gImageCandidates.Entries[gImageCandidates.Order[position]].Version & VersionMask;
  };
  for (size_t pass = 0; pass < list.Count; ++pass) {
    for (size_t i = 0; i + 1 < list.Count; ++i) {
      if (versionAt(i + 1) > versionAt(i)) std::swap(list.Order[i], list.Order[i + 1]);
    }
  }
}

void ResetCandidates() {
  FreeImageCandidates();
  for (size_t i = 0; i < MaximumCandidates; ++i) gImageCandidates.Order[i] = static_cast<uint8_t>(i);
  gBootMenuSelection = NoBootMenuSelection;
}

}  // namespace

EFI_STATUS RapidburnScanImages() {
  ResetCandidates();
  const auto volumes = ConnectMediaAndListVolumes();
  if (!volumes || volumes->empty()) return EFI_NO_MEDIA;
  {
    auto box = OpenWaitBox();
    gWaitBox = box ? box->Get() : nullptr;
    ScanVolumes(*volumes);
    gWaitBox = nullptr;
  }
  if (gImageCandidates.Count == 0) return EFI_NOT_FOUND;
  SortCandidates();
  RapidburnShowImageList();
  return EFI_SUCCESS;
}

void FreeImageCandidates() {
  gImageCandidates.Entries.Reset();
  gImageCandidates.Count = 0;
}

const ImageCandidate* SelectedImageCandidate() {
  const auto& list = gImageCandidates;
  // A request puts its one entry first without counting it, so the test is on "past", not "at".
  if (gBootMenuSelection > list.Count || gBootMenuSelection >= MaximumCandidates) return nullptr;
  const size_t entry = list.Order[gBootMenuSelection];
  return entry < list.Entries.size() ? &list.Entries[entry] : nullptr;
}

EFI_STATUS SetRequestedImage(std::u16string_view path) {
  ResetCandidates();
  TRY(gImageCandidates.Entries.Append(ImageCandidate{.Path = TRY(String::Copy(path))}));
  gBootMenuSelection = 0;
  return EFI_SUCCESS;
}

Result<Vector<EFI_HANDLE>> ConnectMediaAndListVolumes() {
  if (const auto disks = LocateHandles(EFI_BLOCK_IO_PROTOCOL::Guid)) {
    for (const EFI_HANDLE disk : *disks) {
      auto* blocks = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(disk);
      if (blocks == nullptr || blocks->Media == nullptr || !blocks->Media->RemovableMedia) continue;
      auto block = TRY(Buffer::WithSize(std::max<uint32_t>(blocks->Media->BlockSize, 1)));
      // Only the read matters: it makes a newly inserted medium's file system appear.
      blocks->ReadBlocks(blocks, blocks->Media->MediaId, 0, block.size(), block.data());
    }
  }
  return LocateHandles(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid);
}

Result<String> BuildImagePath(std::u16string_view directory, std::u16string_view name) {
  String path = TRY(String::Copy(directory));
  if (directory != Root) TRY(path.Append(Root));
  TRY(path.Append(name));
  return path;
}

std::optional<String> ShortenScanPath(std::u16string_view path) {
  if (path.size() <= ShownPathLength) return String::Copy(path).ValueOr();
  const size_t tailStart = path.size() - ShownTailLength;
  const size_t slash = path.find(u'\\', tailStart);
  if (slash == std::u16string_view::npos) return std::nullopt;
  const std::u16string_view tail = path.substr(slash);
  const size_t head =
      ShortenedPathLength - Ellipsis.size() >= tail.size() ? ShortenedPathLength - Ellipsis.size() - tail.size() : 0;
  auto shown = String::Copy(path.substr(0, head));
  if (!shown || Failed(shown->Append(Ellipsis)) || Failed(shown->Append(tail))) return std::nullopt;
  return std::move(*shown);
}

Result<LoadedImage> LoadImageFile(std::u16string_view path, EFI_HANDLE volume, ImageCheck check) {
  Vector<EFI_HANDLE> volumes;
  if (volume != nullptr) {
    TRY(volumes.Append(volume));
  } else {
    volumes = TRY(ConnectMediaAndListVolumes());
  }
  for (const EFI_HANDLE candidate : volumes) {
    const auto root = OpenFile::OpenRoot(candidate);
    if (!root) continue;
    // Paths are kept from the root; the file protocol wants them without the leading backslash.
    const auto file = root->Open(path.starts_with(Root) ? path.substr(1) : path, EFI_FILE_MODE_READ);
    if (!file) continue;
    auto contents = file->ReadAll(LargestImageFile);
    if (contents.Status() == EFI_OUT_OF_RESOURCES) return EFI_OUT_OF_RESOURCES;
    if (!contents) continue;
    const auto rom = StripImageTrailer(*contents);
    if (!rom) continue;
    if (check == ImageCheck::BoardIdentity && !ValidateFirmwareImage(*rom, VersionGate::Open)) continue;
    const MutableByteSpan image = *rom;
    return LoadedImage{std::move(*contents), image};
  }
  return EFI_NOT_FOUND;
}

}  // namespace foyer
