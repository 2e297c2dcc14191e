#include "reference/board/services/FlashService.h"

#include <algorithm>

#include "core/lib/Debug.h"
#include "core/lib/Services.h"
#include "platform/protocols/BoardFlash.h"
#include "reference/board/Board.h"
#include "reference/board/chips/SpiFlash.h"
#include "reference/board/services/FirmwareSeal.h"

namespace foyer::reference {
namespace {

constexpr size_t BlockSize = 4096;
constexpr size_t ProgressSteps = 16;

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
  std::ranges::copy(bytes, chip.begin() + static_cast<ptrdiff_t>(offset));
  FlashChipWritten(SelectedFlashChip(), offset, bytes.size());
  return std::ranges::equal(bytes, chip.subspan(offset, bytes.size())) ? EFI_SUCCESS : EFI_DEVICE_ERROR;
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
  if (gService.OpenProgress != nullptr) gService.OpenProgress(gService.ImageTitle, nullptr, 1);
  DebugPrint("flash service: programming %s\n", gService.ImageTitle);
  const std::span<const uint8_t> bytes = ImageToProgram();
  const size_t step = bytes.size() / ProgressSteps;
  for (size_t i = 0; i < ProgressSteps; ++i) {
    if (EFI_STATUS status = WriteChip(i * step, bytes.subspan(i * step, step)); Failed(status)) return status;
    if (gService.SetProgress != nullptr) gService.SetProgress((i + 1) * 100 / ProgressSteps);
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
