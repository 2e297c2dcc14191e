// The protocol that renders text in the firmware's own bitmap font.
#pragma once

#include "platform/uefi/GraphicsOutput.h"
#include "platform/uefi/Hii.h"

inline constexpr uint32_t EFI_HII_OUT_FLAG_CLIP = 0x01;
inline constexpr uint32_t EFI_HII_OUT_FLAG_WRAP = 0x02;
inline constexpr uint32_t EFI_HII_OUT_FLAG_CLIP_CLEAN_Y = 0x04;
inline constexpr uint32_t EFI_HII_OUT_FLAG_CLIP_CLEAN_X = 0x08;
inline constexpr uint32_t EFI_HII_OUT_FLAG_TRANSPARENT = 0x10;
inline constexpr uint32_t EFI_HII_IGNORE_IF_NO_GLYPH = 0x20;
inline constexpr uint32_t EFI_HII_IGNORE_LINE_BREAK = 0x40;
inline constexpr uint32_t EFI_HII_DIRECT_TO_SCREEN = 0x80;

inline constexpr uint32_t EFI_FONT_INFO_SYS_FONT = 0x01;
inline constexpr uint32_t EFI_FONT_INFO_SYS_SIZE = 0x02;
inline constexpr uint32_t EFI_FONT_INFO_SYS_STYLE = 0x04;
inline constexpr uint32_t EFI_FONT_INFO_SYS_FORE_COLOR = 0x10;
inline constexpr uint32_t EFI_FONT_INFO_SYS_BACK_COLOR = 0x20;

struct EFI_IMAGE_OUTPUT {
  uint16_t Width;
  uint16_t Height;
  union {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Bitmap;
    EFI_GRAPHICS_OUTPUT_PROTOCOL* Screen;
  } Image;
};

struct EFI_FONT_DISPLAY_INFO {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL ForegroundColor;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL BackgroundColor;
  uint32_t FontInfoMask;
  EFI_FONT_INFO FontInfo;
};

struct EFI_HII_ROW_INFO {
  UINTN StartIndex;
  UINTN EndIndex;
  UINTN LineHeight;
  UINTN LineWidth;
  UINTN BaselineOffset;
};

struct EFI_HII_FONT_PROTOCOL {
  static constexpr EFI_GUID Guid = "E9CA4775-8657-47FC-97E7-7ED65A084324"_guid;
  using Self = EFI_HII_FONT_PROTOCOL;

  EFI_STATUS (*StringToImage)(const Self* self, uint32_t flags, const CHAR16* text, const EFI_FONT_DISPLAY_INFO* font,
                              EFI_IMAGE_OUTPUT** image, UINTN x, UINTN y, EFI_HII_ROW_INFO** rows, UINTN* rowCount,
                              UINTN* columns);
  void* StringIdToImage;
  /// The caller frees the image and its bitmap.
  EFI_STATUS (*GetGlyph)(const Self* self, CHAR16 character, const EFI_FONT_DISPLAY_INFO* font,
                         EFI_IMAGE_OUTPUT** image, UINTN* baseline);
  void* GetFontInfo;
};
