// Foyer's service to other drivers: the hand-over of the boot, power-on messages, boxes, menus and progress bars.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// The phases of power-on, in order.
enum class PostStatus : UINTN {
  Initialized,
  TextScreen,
  QuietBoot,
  Waiting,  ///< For the time-out and the hot keys.
  EnteringSetup,
  InSetup,
  BootMenu,  ///< Or a full-screen utility.
  Booting,
};

/// Where a picture goes. Its x and y count from the edges that it is aligned to.
enum class ImageAlignment : uint32_t {
  LeftTop,
  CenterTop,
  RightTop,
  RightCenter,
  RightBottom,
  CenterBottom,
  LeftBottom,
  LeftCenter,
  Center,
  Custom,
};

enum class PostMessageMode : UINTN { NoLineFeed = 1 };

enum class ProgressCommand : uint8_t { Open = 1, Update, Close };

/// A key with its modifiers.
struct HotKey {
  uint16_t ScanCode;
  CHAR16 UnicodeChar;
  uint32_t ShiftState;
};
static_assert(sizeof(HotKey) == 8);

/// One row of a menu.
struct ListPopupItem {
  /// A row with this flag is not offered.
  static constexpr uint8_t Hidden = 2;

  EFI_STRING_ID Token;
  uint8_t Reserved1[30];
  uint8_t Flag;
  uint8_t Reserved2[7];
};
static_assert(sizeof(ListPopupItem) == 40 && offsetof(ListPopupItem, Flag) == 32);

/// The operations take no pointer to the protocol. Those that show something answer EFI_NOT_READY without a console.
struct PostManagerProtocol {
  static constexpr EFI_GUID Guid = "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"_guid;

  EFI_STATUS (*BootHandoff)();
  EFI_STATUS (*ShowPostMessage)(const CHAR16* message);
  EFI_STATUS (*ShowPostMessageEx)(const CHAR16* message, PostMessageMode mode);
  /// The colours are 0x00RRGGBB.
  EFI_STATUS (*ShowQuietBootText)(const CHAR16* text, INTN x, INTN y, ImageAlignment alignment, uint32_t foreground,
                                  uint32_t background);
  EFI_STATUS (*ShowMessageBox)(const CHAR16* title, const CHAR16* message, uint8_t type, uint8_t* selection);
  EFI_STATUS (*SwitchToTextPost)();
  EFI_STATUS (*SetCursor)(UINTN column, UINTN row);
  EFI_STATUS (*GetCursor)(UINTN* column, UINTN* row);
  EFI_STATUS (*InitProgressBar)(UINTN x, UINTN y, UINTN width, UINTN height, UINTN steps);
  /// Advances the bar by one step.
  EFI_STATUS (*DrawProgressBar)();
  PostStatus (*GetPostStatus)();
  /// The box closes itself after `seconds`, unless that is 0.
  EFI_STATUS (*ShowInfoBox)(const CHAR16* title, const CHAR16* message, UINTN seconds, EFI_EVENT* timer);
  EFI_STATUS (*SetPostAttribute)(uint8_t attribute);
  EFI_STATUS (*ShowMenu)(EFI_HII_HANDLE strings, EFI_STRING_ID title, UINTN reserved, const ListPopupItem* items,
                         uint16_t count, uint16_t* selection);
  EFI_STATUS (*ShowMessageBoxEx)(const CHAR16* title, const CHAR16* message, const CHAR16* legend, uint32_t flags,
                                 uint8_t type, const EFI_STRING_ID* options, uint16_t optionCount,
                                 const HotKey* hotKeys, uint16_t hotKeyCount, uint8_t* selection, HotKey* key);
  EFI_STATUS (*ShowProgressBox)(ProgressCommand command, const CHAR16* title, const CHAR16* message,
                                const CHAR16* legend, UINTN percent, void** box, HotKey* key);
  EFI_STATUS (*GetPostAttribute)(uint8_t* attribute);
  EFI_STATUS (*Reserved17)();
};
static_assert(sizeof(PostManagerProtocol) == 18 * sizeof(void*));

}  // namespace foyer
