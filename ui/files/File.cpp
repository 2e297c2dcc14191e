#include "ui/files/File.h"

#include <algorithm>

#include "core/lib/ByteReader.h"
#include "core/lib/Debug.h"
#include "core/lib/Services.h"

namespace foyer {
namespace {

/// A directory entry is the head and a name of at most `MaximumFileNameLength` characters.
constexpr size_t MaximumEntrySize = sizeof(EFI_FILE_INFO) + (MaximumFileNameLength + 1) * sizeof(CHAR16);
/// Files are written in pieces of this size, as some drivers take no more at once.
constexpr size_t WriteChunk = 64 * 1024;

bool IsNameCharacter(char16_t character) { return character >= u' ' && character != u'\\' && character != u'/'; }

std::optional<FileInfo> EndOfDamagedFolder() {
  DebugPrint("files: a folder's entries run on past its end; the rest are left out\n");
  return std::nullopt;
}

}  // namespace

Result<FileInfo> ParseFileInfo(ByteSpan record) {
  ByteReader in(record);
  FileInfo info{.Head = TRY(in.Read<EFI_FILE_INFO>())};
  info.Name = TRY(Ucs2FromBytes(in.Rest()));
  const bool sensible =
      info.Name.size() <= MaximumFileNameLength && std::ranges::all_of(info.Name.View(), IsNameCharacter);
  if (!sensible) return EFI_VOLUME_CORRUPTED;
  return info;
}

Result<Buffer> FileInfo::Record() const {
  const size_t nameBytes = (Name.size() + 1) * sizeof(CHAR16);
  Buffer record = TRY(Buffer::WithSize(sizeof(EFI_FILE_INFO) + nameBytes));
  EFI_FILE_INFO head = Head;
  head.Size = record.size();
  TRY(WriteAt(record, 0, head));
  CopyBytes(std::span(record).subspan(sizeof(head)), ContentBytes(Name.View()));
  return record;
}

void OpenFile::Reset(EFI_FILE_PROTOCOL* adopted) {
  EFI_FILE_PROTOCOL* old = std::exchange(file_, adopted);
  if (old != nullptr) old->Close(old);
}

Result<OpenFile> OpenFile::OpenRoot(EFI_HANDLE volume) {
  auto* files = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(volume);
  if (files == nullptr) return EFI_UNSUPPORTED;
  TRY(CheckFatRootFolder(volume));
  EFI_FILE_PROTOCOL* root = nullptr;
  TRY(files->OpenVolume(files, &root));
  if (root == nullptr) return EFI_DEVICE_ERROR;
  return OpenFile(root);
}

Result<OpenFile> OpenFile::Open(std::u16string_view name, uint64_t mode, uint64_t attributes) const {
  const String terminated = TRY(String::Copy(name));
  EFI_FILE_PROTOCOL* opened = nullptr;
  TRY(file_->Open(file_, &opened, terminated.CStr(), mode, attributes));
  if (opened == nullptr) return EFI_DEVICE_ERROR;
  return OpenFile(opened);
}

Result<Buffer> OpenFile::GetInfo(const EFI_GUID& type, size_t limit) const {
  UINTN size = 0;
  const EFI_STATUS query = file_->GetInfo(file_, &type, &size, nullptr);
  if (query != EFI_BUFFER_TOO_SMALL) return Failed(query) ? query : EFI_DEVICE_ERROR;
  if (size == 0 || size > limit) return EFI_BAD_BUFFER_SIZE;
  Buffer info = TRY(Buffer::WithSize(size));
  TRY(file_->GetInfo(file_, &type, &size, info.data()));
  info.Truncate(size);
  return info;
}

Result<FileInfo> OpenFile::Info() const { return ParseFileInfo(TRY(GetInfo(EFI_FILE_INFO::Guid, MaximumEntrySize))); }

EFI_STATUS OpenFile::Rewind() const {
  entriesRead_ = 0;
  firstName_ = String();
  return file_->SetPosition(file_, 0);
}

Result<std::optional<FileInfo>> OpenFile::ReadEntry() const {
  if (entriesRead_ == MaximumFolderEntries) return EndOfDamagedFolder();
  UINTN size = 0;
  const EFI_STATUS query = file_->Read(file_, &size, nullptr);
  if (query != EFI_BUFFER_TOO_SMALL) {
    if (Failed(query)) return query;
    return std::optional<FileInfo>();
  }
  if (size > MaximumEntrySize) return EFI_VOLUME_CORRUPTED;
  Buffer record = TRY(Buffer::WithSize(size));
  TRY(file_->Read(file_, &size, record.data()));
  if (size == 0) return std::optional<FileInfo>();
  record.Truncate(size);
  ++entriesRead_;
  auto entry = ParseFileInfo(record);
  if (!entry) return std::optional(FileInfo());
  // A folder holds each name once: the first again means that its chain of clusters has led back to its start.
  if (firstName_.empty()) {
    firstName_ = TRY(String::Copy(entry->Name));
  } else if (entry->Name == firstName_.View()) {
    return EndOfDamagedFolder();
  }
  return std::optional(std::move(*entry));
}

EFI_STATUS OpenFile::Write(ByteSpan bytes) const {
  while (!bytes.empty()) {
    UINTN size = std::min(bytes.size(), WriteChunk);
    TRY(file_->Write(file_, &size, bytes.data()));
    if (size == 0 || size > bytes.size()) return EFI_DEVICE_ERROR;
    bytes = bytes.subspan(size);
  }
  return EFI_SUCCESS;
}

Result<MutableByteSpan> OpenFile::Read(MutableByteSpan into) const {
  UINTN size = into.size();
  TRY(file_->Read(file_, &size, into.data()));
  return into.first(std::min<size_t>(size, into.size()));
}

Result<Buffer> OpenFile::ReadAll(size_t limit) const {
  const FileInfo info = TRY(Info());
  if (info.Head.FileSize > limit) return EFI_BAD_BUFFER_SIZE;
  Buffer contents = TRY(Buffer::WithSize(info.Head.FileSize));
  UINTN size = contents.size();
  TRY(file_->Read(file_, &size, contents.data()));
  contents.Truncate(std::min<size_t>(size, contents.size()));
  return contents;
}

EFI_STATUS OpenFile::Flush() const { return file_->Flush(file_); }

EFI_STATUS OpenFile::Rename(std::u16string_view name) const {
  FileInfo info = TRY(Info());
  info.Name = TRY(String::Copy(name));
  const Buffer record = TRY(info.Record());
  return file_->SetInfo(file_, &EFI_FILE_INFO::Guid, record.size(), record.data());
}

EFI_STATUS OpenFile::Delete() {
  EFI_FILE_PROTOCOL* file = Release();
  if (file == nullptr) return EFI_NOT_FOUND;
  return file->Delete(file);
}

}  // namespace foyer
