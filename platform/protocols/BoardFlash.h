// The board's flash service, which verifies and programs firmware images, and the chip access that it writes through.
// Foyer fills the slots of its user interface; the service's driver fills the rest.
#pragma once

#include "platform/uefi/Hob.h"

/// Only located, and handed back to `WriteBlocks`.
struct FlashAccessProtocol {
  static constexpr EFI_GUID Guid = "755B6596-6896-4BA3-B3DD-1C629FD1EA88"_guid;
  uint64_t Reserved;
};

/// Bits of `RequestFlags`, as a boot-time request gives them.
enum class FlashRequestFlag : uint16_t {
  NoSuccessMessage = 1 << 0,
  FirmwareRegionOnly = 1 << 1,
  ManagementEngine = 1 << 2,
  WholeChip = 1 << 3,
};

struct [[gnu::packed]] BoardFlashProtocol {
  static constexpr EFI_GUID Guid = "A7661E7C-8503-44D6-90DA-AFF3C825A11E"_guid;

  EFI_STATUS (*RunUtility)(uint8_t unused);
  EFI_STATUS (*BackupPrompt)();
  EFI_STATUS (*MessageBox)(const CHAR16* title, const CHAR16* text, uint8_t type, uint8_t* result);
  EFI_STATUS (*OpenProgress)(const CHAR16* title, const CHAR16* text, uint8_t kind);
  /// Writes `blocks` blocks of 4 KiB from `source` to the flash at the processor address `address`.
  EFI_STATUS (*WriteBlocks)(FlashAccessProtocol* access, const void* source, UINTN blocks, uint64_t address,
                            uint64_t* zero, UINTN blocksAgain);
  EFI_STATUS (*SetProgress)(UINTN percent);
  /// Programs `ImageBuffer`.
  EFI_STATUS (*FlashImage)();
  /// The service's secure check of a 16 MiB image.
  EFI_STATUS (*VerifyImage)(void** image, uint64_t* scratch);
  void* Reserved8;
  /// The parent of the flasher that a new image carries.
  EFI_HANDLE ProviderImageHandle;
  /// The 16 MiB image to program.
  void* ImageBuffer;
  /// Of the progress popup and the messages.
  const CHAR16* ImageTitle;
  /// Of the image file, or null.
  const CHAR16* ImagePath;
  uint16_t RequestFlags;
  uint8_t Reserved106[6];
  CHAR16* (*GetString)(EFI_HII_HANDLE hii, EFI_STRING_ID token);
};
static_assert(offsetof(BoardFlashProtocol, WriteBlocks) == 32 && offsetof(BoardFlashProtocol, FlashImage) == 48 &&
              offsetof(BoardFlashProtocol, ProviderImageHandle) == 72 &&
              offsetof(BoardFlashProtocol, ImagePath) == 96 && offsetof(BoardFlashProtocol, RequestFlags) == 104 &&
              offsetof(BoardFlashProtocol, GetString) == 112);

/// The record of the hand-off list by which the board's early phase passes on the image that it loaded for a
/// recovery boot.
struct [[gnu::packed]] RecoveryImageHob {
  static constexpr EFI_GUID Guid = "DAC3CB98-2295-412E-826D-FDEEA320CF31"_guid;

  EFI_HOB_GUID_TYPE Header;
  /// Where the 16 MiB image lies in memory.
  uint64_t ImageAddress;
};
static_assert(offsetof(RecoveryImageHob, ImageAddress) == 24 && sizeof(RecoveryImageHob) == 32);

/// The file of the flasher inside an image's firmware volume, and where that volume lies in the image.
inline constexpr EFI_GUID FlasherModuleFileGuid = "4E304BC0-3B03-4A97-BB55-91375189A31D"_guid;
inline constexpr size_t FlasherVolumeOffset = 0x290000;
