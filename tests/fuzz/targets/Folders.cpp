// What other drivers' file systems hand over: the records of a FAT volume that are read before it is opened, and the
// entries and names of folders, as the file dialog lists them and as the flash utility searches them.
#include <algorithm>
#include <cstdlib>
#include <list>

#include "core/lib/ByteReader.h"
#include "core/lib/FatCheck.h"
#include "core/lib/Services.h"
#include "platform/uefi/BlockIo.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"
#include "ui/files/Volumes.h"
#include "update/flash/ImageScan.h"

namespace foyer::test {
namespace {

/// A file system that answers every call with the next bytes of the input, so that the input's end is the end of
/// every folder:
/// - Open takes a byte: even opens a file, odd fails.
/// - Read and GetInfo take an answer: a byte, 0 for the end (nothing read), 1 for a failure, else a record: the u16
/// size
///   that a size query is told, the u16 length of the record and its bytes. The record waits for a buffer that holds
///   it.
class InputVolume {
 public:
  /// The one there is: its protocol's functions find it here.
  static InputVolume& Volume();

  void Start(ByteSpan input) {
    in_ = ByteReader(input);
    files_.clear();
  }
  size_t OpenFiles() const { return files_.size(); }
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* Protocol() { return &protocol_; }

 private:
  struct File : EFI_FILE_PROTOCOL {
    InputVolume* Owner = nullptr;
    std::optional<Bytes> Pending;
    uint16_t Claimed = 0;
  };

  static File& Of(EFI_FILE_PROTOCOL* self) { return *static_cast<File*>(self); }

  EFI_FILE_PROTOCOL* NewFile() {
    File& file = files_.emplace_back();
    static_cast<EFI_FILE_PROTOCOL&>(file) = {
        .Revision = 0x10000,
        .Open =
            [](EFI_FILE_PROTOCOL* self, EFI_FILE_PROTOCOL** opened, const CHAR16*, uint64_t, uint64_t) {
              InputVolume& volume = *Of(self).Owner;
              const auto choice = volume.in_.Read<uint8_t>();
              if (!choice || (*choice & 1) != 0) return EFI_NOT_FOUND;
              *opened = volume.NewFile();
              return EFI_SUCCESS;
            },
        .Close =
            [](EFI_FILE_PROTOCOL* self) {
              Of(self).Owner->files_.remove_if([self](const File& file) { return &file == self; });
              return EFI_SUCCESS;
            },
        .Delete = [](EFI_FILE_PROTOCOL*) { return EFI_WARN_DELETE_FAILURE; },
        .Read = [](EFI_FILE_PROTOCOL* self, UINTN* size,
                   void* buffer) { return Of(self).Owner->Answer(Of(self), size, buffer); },
        .Write = [](EFI_FILE_PROTOCOL*, UINTN*, const void*) { return EFI_WRITE_PROTECTED; },
        .GetPosition =
            [](EFI_FILE_PROTOCOL*, uint64_t* position) {
              *position = 0;
              return EFI_SUCCESS;
            },
        .SetPosition = [](EFI_FILE_PROTOCOL*, uint64_t) { return EFI_SUCCESS; },
        .GetInfo = [](EFI_FILE_PROTOCOL* self, const EFI_GUID*, UINTN* size,
                      void* buffer) { return Of(self).Owner->Answer(Of(self), size, buffer); },
        .SetInfo = [](EFI_FILE_PROTOCOL*, const EFI_GUID*, UINTN, const void*) { return EFI_WRITE_PROTECTED; },
        .Flush = [](EFI_FILE_PROTOCOL*) { return EFI_WRITE_PROTECTED; },
    };
    file.Owner = this;
    return &file;
  }

  EFI_STATUS Answer(File& file, UINTN* size, void* buffer) {
    if (!file.Pending) {
      const uint8_t kind = in_.Read<uint8_t>().ValueOr(0);
      if (kind == 0) {
        *size = 0;
        return EFI_SUCCESS;
      }
      if (kind == 1) return EFI_DEVICE_ERROR;
      file.Claimed = in_.Read<uint16_t>().ValueOr(0);
      const ByteSpan record = in_.Take(std::min<size_t>(in_.Read<uint16_t>().ValueOr(0), in_.Remaining())).ValueOr();
      file.Pending = Bytes(record.begin(), record.end());
    }
    if (buffer == nullptr || *size < file.Pending->size()) {
      *size = buffer == nullptr || *size == 0 ? file.Claimed : file.Pending->size();
      return EFI_BUFFER_TOO_SMALL;
    }
    std::copy(file.Pending->begin(), file.Pending->end(), static_cast<uint8_t*>(buffer));
    *size = file.Pending->size();
    file.Pending.reset();
    return EFI_SUCCESS;
  }

  ByteReader in_{{}};
  std::list<File> files_;
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL protocol_ = {
      .Revision = 0x10000, .OpenVolume = [](EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*, EFI_FILE_PROTOCOL** root) {
        *root = Volume().NewFile();
        return EFI_SUCCESS;
      }};
};

InputVolume& InputVolume::Volume() {
  static InputVolume volume;
  return volume;
}

/// The input volume on a handle of its own, as a removable medium, for as long as it lives.
class InstalledVolume {
 public:
  explicit InstalledVolume(ByteSpan input) {
    InputVolume::Volume().Start(input);
    handle_ = InstallProtocol(*InputVolume::Volume().Protocol()).ValueOr(nullptr);
    if (handle_ == nullptr || Failed(InstallProtocol(blocks_, handle_).Status())) std::abort();
  }
  ~InstalledVolume() {
    if (Failed(UninstallProtocol(blocks_, handle_)) ||
        Failed(UninstallProtocol(*InputVolume::Volume().Protocol(), handle_))) {
      std::abort();
    }
  }
  InstalledVolume(const InstalledVolume&) = delete;

  EFI_HANDLE Handle() const { return handle_; }

 private:
  EFI_BLOCK_IO_MEDIA media_ = {.MediaId = 1, .RemovableMedia = true, .MediaPresent = true, .BlockSize = 512};
  EFI_BLOCK_IO_PROTOCOL blocks_ = {
      .Revision = 0x10000,
      .Media = &media_,
      .Reset = [](EFI_BLOCK_IO_PROTOCOL*, BOOLEAN) { return EFI_SUCCESS; },
      .ReadBlocks = [](EFI_BLOCK_IO_PROTOCOL*, uint32_t, EFI_LBA, UINTN, void*) { return EFI_DEVICE_ERROR; },
      .WriteBlocks = [](EFI_BLOCK_IO_PROTOCOL*, uint32_t, EFI_LBA, UINTN, const void*) { return EFI_WRITE_PROTECTED; },
      .FlushBlocks = [](EFI_BLOCK_IO_PROTOCOL*) { return EFI_SUCCESS; }};
  EFI_HANDLE handle_ = nullptr;
};

bool IsSensibleName(std::u16string_view name) {
  return name.size() <= MaximumFileNameLength &&
         std::ranges::none_of(name, [](char16_t c) { return c < u' ' || c == u'\\' || c == u'/'; });
}

/// The volume's bytes are the input, and zeros behind it; far out, reads fail.
FUZZ_TARGET(FatRootFolders, input) {
  SharedFirmware();
  size_t reads = 0;
  const EFI_STATUS status = CheckFatRootFolder([&](uint64_t offset, MutableByteSpan into) {
    ++reads;
    if (offset > (uint64_t{1} << 32)) return EFI_DEVICE_ERROR;
    std::ranges::fill(into, 0);
    if (offset < input.size()) {
      const ByteSpan held = input.subspan(offset, std::min(into.size(), input.size() - offset));
      std::ranges::copy(held, into.begin());
    }
    return EFI_SUCCESS;
  });
  if (status != EFI_SUCCESS && status != EFI_VOLUME_CORRUPTED) std::abort();
  // The boot sector, and a sector of the FAT for each cluster of the longest root folder at most.
  if (reads > 1 + MaximumFolderEntries * 32 / 512) std::abort();
}

/// The first byte chooses the pattern; the rest is the volume. The listing holds sensible names only, the folders
/// first, every file matching, and the paths that the flash utility shows are short.
FUZZ_TARGET(DirectoryEntries, input) {
  Machine& pc = SharedFirmware();
  constexpr std::u16string_view Patterns[] = {u"*.*", u"*.BIN", u"*", u"R5?08*"};
  const std::u16string_view pattern = Patterns[input.empty() ? 0 : input[0] % std::size(Patterns)];
  const InstalledVolume volume(input.empty() ? input : input.subspan(1));
  const Census before = pc.TakeCensus();
  {
    const auto root = OpenFile::OpenRoot(volume.Handle());
    const auto entries = root ? ReadDirectoryEntries(*root, pattern) : Result<Vector<FileInfo>>(root.Status());
    bool files = false;
    for (const FileInfo& entry : entries ? std::span<const FileInfo>(*entries) : std::span<const FileInfo>()) {
      if (!IsSensibleName(entry.Name) || entry.IsHidden() || entry.Name.empty()) std::abort();
      files = files || !entry.IsDirectory();
      if (files && (entry.IsDirectory() || !MatchWildcard(pattern, entry.Name))) std::abort();
      const auto path = BuildImagePath(u"\\bios", entry.Name);
      const auto shown = path ? ShortenScanPath(*path) : std::nullopt;
      // Shown whole up to 47 characters, else shortened to "..." and at most 45 characters behind a backslash.
      if (shown && shown->size() > 48) std::abort();
    }
  }
  if (InputVolume::Volume().OpenFiles() != 0 || pc.TakeCensus() != before) std::abort();
}

/// The utility searches the volume to its end and finds nothing, as no image fits the pool; what it opened it closes.
/// Nor does the screen of its wait box fit, which spares drawing it: the search goes on without.
FUZZ_TARGET(ImageScanFolders, input) {
  Machine& pc = SharedFirmware();
  const auto capacity = std::exchange(pc.Pool.Capacity, 1 << 20);
  {
    const InstalledVolume volume(input);
    const Census before = pc.TakeCensus();
    if (RapidburnScanImages() != EFI_NOT_FOUND) std::abort();
    FreeImageCandidates();
    if (InputVolume::Volume().OpenFiles() != 0 || pc.TakeCensus() != before) std::abort();
  }
  pc.Pool.Capacity = capacity;
}

}  // namespace
}  // namespace foyer::test
