#include "core/lib/File.h"

#include "core/lib/FatCheck.h"
#include "core/lib/Services.h"

namespace foyer {

Result<File> File::OpenVolume(EFI_HANDLE volume) {
  auto* files = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(volume);
  if (files == nullptr) return EFI_UNSUPPORTED;
  TRY(CheckFatRootFolder(volume));
  EFI_FILE_PROTOCOL* root = nullptr;
  TRY(files->OpenVolume(files, &root));
  return File(root);
}

Result<File> File::Open(const CHAR16* name, uint64_t mode) const {
  EFI_FILE_PROTOCOL* opened = nullptr;
  TRY(file_->Open(file_, &opened, name, mode, 0));
  return File(opened);
}

EFI_STATUS File::WriteFromStart(ByteSpan data) const {
  TRY(file_->SetPosition(file_, 0));
  UINTN size = data.size();
  TRY(file_->Write(file_, &size, data.data()));
  return size == data.size() ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

}  // namespace foyer
