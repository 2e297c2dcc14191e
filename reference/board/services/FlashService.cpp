#include "reference/board/services/FlashService.h"

#include <algorithm>

#include "core/lib/Debug.h"
#include "core/lib/Services.h"
#include "core/lib/Vector.h"
#include "forms/SetupTokens.h"
#include "platform/protocols/BoardFlash.h"
#include "reference/board/Board.h"
#include "reference/board/chips/SpiFlash.h"
#include "reference/board/services/FirmwareSeal.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

constexpr size_t BlockSize = 4096;
constexpr size_t ProgressSteps = 16;

/// The kinds of the progress popup that Foyer knows: the update, and the putting back of the old firmware.
namespace ProgressKind {
constexpr uint8_t Update = 1;
constexpr uint8_t NoFail = 2;
}  // namespace ProgressKind
/// The type of Foyer's message box with one Ok button.
constexpr uint8_t OkBox = 1;

constinit FlashAccessProtocol gAccess = {};
constinit BoardFlashProtocol gService = {};

std::span<const uint8_t> ImageToProgram() { return {static_cast<const uint8_t*>(gService.ImageBuffer), FlashChipSize}; }

EFI_STATUS VerifyImage(void** image, uint64_t*) {
  ++gFlashServiceLog.Verifications;
  if (image == nullptr || *image == nullptr) return EFI_INVALID_PARAMETER;
  const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(*image), FlashChipSize);
  return IsFirmwareImageSealed(bytes) ? EFI_SUCCESS : EFI_SECURITY_VIOLATION;
}

/// Into the chip that the controller reaches now, which is the one the board boots from unless a backup chose the
/// other.
EFI_STATUS WriteChip(size_t offset, std::span<const uint8_t> bytes) {
  const std::span<uint8_t> chip = FlashChipMemory(SelectedFlashChip());
  if (chip.size() != FlashChipSize || offset > chip.size() || bytes.size() > chip.size() - offset) {
    return EFI_INVALID_PARAMETER;
  }
  StoreInFlashChip(SelectedFlashChip(), offset, bytes);
  return std::ranges::equal(bytes, chip.subspan(offset, bytes.size())) ? EFI_SUCCESS : EFI_DEVICE_ERROR;
}

void OpenProgress(uint8_t kind) {
  if (gService.OpenProgress != nullptr) gService.OpenProgress(gService.ImageTitle, nullptr, kind);
}

/// Writes a whole image in steps, each shown on the progress popup.
EFI_STATUS ProgramChip(std::span<const uint8_t> bytes) {
  const size_t step = bytes.size() / ProgressSteps;
  EFI_STATUS result = EFI_SUCCESS;
  // A step that the chip does not take fails the write, and the later steps are written all the same.
  for (size_t i = 0; i < ProgressSteps; ++i) {
    if (EFI_STATUS status = WriteChip(i * step, bytes.subspan(i * step, step)); Failed(status)) result = status;
    if (gService.SetProgress != nullptr) gService.SetProgress((i + 1) * 100 / ProgressSteps);
  }
  return result;
}

/// Tells the user, in Foyer's box and from the board's own texts, that the chip holds its old firmware again.
void ReportFirmwareRestored() {
  if (gService.GetString == nullptr || gService.MessageBox == nullptr) return;
  CHAR16* const text = gService.GetString(gSetupFormsHandle, SetupToken::FlashRestored);
  if (text == nullptr) return;
  uint8_t answer = 0;
  gService.MessageBox(gService.ImageTitle, text, OkBox, &answer);
  FreePool(text);
}

EFI_STATUS FlashImage() {
  if (gService.ImageBuffer == nullptr) return EFI_INVALID_PARAMETER;
  // The service checks again whatever it is asked to program.
  void* image = gService.ImageBuffer;
  uint64_t scratch = 0;
  if (EFI_STATUS status = VerifyImage(&image, &scratch); Failed(status)) return status;
  if (gFlashServiceFaults.FlashImageFailures > 0) {
    --gFlashServiceFaults.FlashImageFailures;
    return EFI_DEVICE_ERROR;
  }
  OpenProgress(ProgressKind::Update);
  DebugPrint("flash service: programming %s\n", gService.ImageTitle);
  // The firmware that the chip holds now, to be put back should the chip not take the new one.
  const auto previous = Buffer::Copy(FlashChipMemory(SelectedFlashChip()));
  if (EFI_STATUS status = ProgramChip(ImageToProgram()); Failed(status)) {
    DebugPrint("flash service: the chip did not take the image (%r)\n", status);
    if (previous) OpenProgress(ProgressKind::NoFail);
    if (previous && Succeeded(ProgramChip(*previous))) {
      ++gFlashServiceLog.Restorations;
      ReportFirmwareRestored();
    }
    return status;
  }
  ++gFlashServiceLog.ImagesProgrammed;
  DebugPrint("flash service: image programmed\n");
  return EFI_SUCCESS;
}

EFI_STATUS WriteBlocks(FlashAccessProtocol* access, const void* source, UINTN blocks, uint64_t address, uint64_t* zero,
                       UINTN blocksAgain) {
  if (access != &gAccess || source == nullptr || zero == nullptr || blocks != blocksAgain) return EFI_INVALID_PARAMETER;
  if (address < FlashWindow || blocks > FlashChipSize / BlockSize) return EFI_INVALID_PARAMETER;
  if (gFlashServiceFaults.WriteBlocksFails) return EFI_DEVICE_ERROR;
  ++gFlashServiceLog.BlockWrites;
  return WriteChip(address - FlashWindow, {static_cast<const uint8_t*>(source), blocks * BlockSize});
}

}  // namespace

constinit FlashServiceFaults gFlashServiceFaults;
constinit FlashServiceLog gFlashServiceLog;

EFI_STATUS StartFlashService() {
  gService.WriteBlocks = WriteBlocks;
  gService.FlashImage = FlashImage;
  gService.VerifyImage = VerifyImage;
  gService.ProviderImageHandle = gBoardImage;
  TRY(InstallProtocol(gAccess));
  return InstallProtocol(gService).Status();
}

}  // namespace foyer::reference
