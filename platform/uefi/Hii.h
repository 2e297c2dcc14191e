// HII package lists, and the layout of string packages.
#pragma once

#include "platform/uefi/Base.h"

using EFI_QUESTION_ID = uint16_t;
using EFI_FORM_ID = uint16_t;
using EFI_VARSTORE_ID = uint16_t;
using EFI_IMAGE_ID = uint16_t;
using EFI_STRING = CHAR16*;

/// Also the interface of the protocol by which an image offers the packages in its resource section.
struct [[gnu::packed]] EFI_HII_PACKAGE_LIST_HEADER {
  static constexpr EFI_GUID Guid = "6A1EE763-D47A-43B4-AABE-EF1DE2AB56FC"_guid;

  EFI_GUID PackageListGuid;
  uint32_t PackageLength;
};
static_assert(sizeof(EFI_HII_PACKAGE_LIST_HEADER) == 20);

struct [[gnu::packed]] EFI_HII_PACKAGE_HEADER {
  uint32_t Length : 24;
  uint32_t Type : 8;
};
static_assert(sizeof(EFI_HII_PACKAGE_HEADER) == 4);

inline constexpr uint8_t EFI_HII_PACKAGE_TYPE_ALL = 0x00;
inline constexpr uint8_t EFI_HII_PACKAGE_TYPE_GUID = 0x01;
inline constexpr uint8_t EFI_HII_PACKAGE_FORMS = 0x02;
inline constexpr uint8_t EFI_HII_PACKAGE_STRINGS = 0x04;
inline constexpr uint8_t EFI_HII_PACKAGE_FONTS = 0x05;
inline constexpr uint8_t EFI_HII_PACKAGE_IMAGES = 0x06;
inline constexpr uint8_t EFI_HII_PACKAGE_SIMPLE_FONTS = 0x07;
inline constexpr uint8_t EFI_HII_PACKAGE_DEVICE_PATH = 0x08;
inline constexpr uint8_t EFI_HII_PACKAGE_END = 0xDF;

/// The terminated ASCII language code follows, and string blocks start at `StringInfoOffset`.
struct [[gnu::packed]] EFI_HII_STRING_PACKAGE_HDR {
  EFI_HII_PACKAGE_HEADER Header;
  uint32_t HdrSize;
  uint32_t StringInfoOffset;
  CHAR16 LanguageWindow[16];
  EFI_STRING_ID LanguageName;
};
static_assert(sizeof(EFI_HII_STRING_PACKAGE_HDR) == 46);

/// The first byte of each string block.
inline constexpr uint8_t EFI_HII_SIBT_END = 0x00;
inline constexpr uint8_t EFI_HII_SIBT_STRING_SCSU = 0x10;
inline constexpr uint8_t EFI_HII_SIBT_STRING_UCS2 = 0x14;
inline constexpr uint8_t EFI_HII_SIBT_STRINGS_UCS2 = 0x16;
inline constexpr uint8_t EFI_HII_SIBT_DUPLICATE = 0x20;
inline constexpr uint8_t EFI_HII_SIBT_SKIP2 = 0x21;
inline constexpr uint8_t EFI_HII_SIBT_SKIP1 = 0x22;

/// In a text, these switch between glyphs of one and of two columns, and forbid a line break.
inline constexpr CHAR16 NARROW_CHAR = 0xFFF0;
inline constexpr CHAR16 WIDE_CHAR = 0xFFF1;
inline constexpr CHAR16 NON_BREAKING_CHAR = 0xFFF2;

inline constexpr UINTN EFI_GLYPH_WIDTH = 8;
inline constexpr UINTN EFI_GLYPH_HEIGHT = 19;

/// The terminated font name starts at `FontName`.
struct EFI_FONT_INFO {
  uint32_t FontStyle;
  uint16_t FontSize;
  CHAR16 FontName[1];
};
