// Finding firmware image files of this board on every volume, and reading one of them back for programming.
#pragma once

#include <array>

#include "core/lib/String.h"
#include "core/lib/Vector.h"
#include "update/flash/ImageFile.h"

namespace foyer {

struct ImageCandidate {
  /// On its volume, beginning with a backslash.
  String Path;
  /// The path and the version, as the list shows it.
  String DisplayName;
  ImageVersion Version = 0;
  /// The file system the image was found on; null for a path that any volume may hold.
  EFI_HANDLE Volume = nullptr;
};

inline constexpr size_t MaximumCandidates = 255;

/// The images that the last scan found, rebuilt by each scan.
struct ImageCandidateList {
  Vector<ImageCandidate> Entries;
  /// Indexes into `Entries`, in display order: highest version first.
  std::array<uint8_t, MaximumCandidates> Order = {};
  /// The entries that the scan found. A request may name a path without being counted.
  uint16_t Count = 0;
};

extern ImageCandidateList gImageCandidates;
/// The list's "Rescan Device" button was pressed.
extern bool gRescanRequested;

/// Scans every volume and lets the user choose. EFI_NO_MEDIA: no file system; EFI_NOT_FOUND: no image. The choice, a
/// display position, is left in `gBootMenuSelection`.
EFI_STATUS RapidburnScanImages();

/// Frees the paths and names of the last scan.
void FreeImageCandidates();

/// The chosen entry, or null when the selection is past `Count` (nothing chosen).
const ImageCandidate* SelectedImageCandidate();

/// Makes `path` the first entry, on whichever volume holds it, without counting it; the selection is set to it.
EFI_STATUS SetRequestedImage(std::u16string_view path);

/// Reads every removable disk once, so that its file systems appear, and answers the file-system handles.
Result<Vector<EFI_HANDLE>> ConnectMediaAndListVolumes();

/// `directory`, a backslash unless it is the root, and `name`.
Result<String> BuildImagePath(std::u16string_view directory, std::u16string_view name);

/// The path as the wait box shows it in at most 47 characters; nothing when the line is to stay as it is.
std::optional<String> ShortenScanPath(std::u16string_view path);

/// A whole image file and the image inside it. The image stays valid as long as the file does.
struct LoadedImage {
  Buffer File;
  MutableByteSpan Rom;
};

/// Whether a file must carry this board's identity to be accepted, or only be of an image's form.
enum class ImageCheck : bool { FormOnly, BoardIdentity };

/// The first file of this path that is accepted: on `volume` alone, or with null on the volumes in order.
Result<LoadedImage> LoadImageFile(std::u16string_view path, EFI_HANDLE volume, ImageCheck check);

}  // namespace foyer
