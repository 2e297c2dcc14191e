// The records of the setup data, as the firmware build writes them and the browser reads them.
#pragma once

#include <span>

#include "core/lib/Flags.h"
#include "platform/SetupForms.h"
#include "platform/SpecialControls.h"

struct EFI_IFR_OP_HEADER;

namespace foyer {

/// The subtype of the freeform section, in the driver's own firmware file, that holds the setup data.
inline constexpr EFI_GUID SetupDataSectionGuid = "FE612B72-203C-47B1-8560-A66D946EB371"_guid;

/// Offsets count from this header. Each list is a 32-bit count and that many 32-bit offsets, which count from the list
/// itself, but in the page list from this header.
struct [[gnu::packed]] SetupDataHeader {
  uint8_t Unused1[20];
  EFI_GUID RootFormSetGuid;
  uint32_t Unused2;
  uint32_t InfoOffset;  ///< Of a small record that nothing reads.
  uint32_t PageListOffset;
  uint32_t ControlAreaOffset;
  uint32_t VariableListOffset;
  uint32_t FormSetSizeTableOffset;  ///< The table ends where the special-control list begins.
  uint32_t SpecialControlListOffset;
  uint32_t GuidListOffset;
};
static_assert(sizeof(SetupDataHeader) == 68 && offsetof(SetupDataHeader, InfoOffset) == 40);

/// Entry e belongs to GUID record e + 1.
struct FormSetSizeEntry {
  uint32_t PackageLength;  ///< Of the forms package that the stored pages were made from.
  uint32_t Unused;
};

enum class PageFlags : uint32_t {
  None = 0,
  Hidden = 0x01,
  OnlyEscape = 0x04,  ///< No other key reaches the application's hot keys.
  Modal = 0x10,
  ForeignTop = 0x20,  ///< The top page of a form set that is not in the setup data.
  StandardMap = 0x40,
};
FOYER_FLAGS(PageFlags)

/// The destination of a goto that leads nowhere.
inline constexpr uint16_t NoPage = 0xFFFF;

struct [[gnu::packed]] PageHead {
  EFI_HII_HANDLE HiiHandle;
  uint16_t GuidIndex;
  uint16_t FormId;
  uint16_t Unused1;
  EFI_STRING_ID TitleToken;
  uint16_t PageId;
  uint16_t ParentPageId;  ///< 0 for a top page.
  PageFlags Flags;
  uint32_t Unused2;
};
static_assert(sizeof(PageHead) == 28 && offsetof(PageHead, Flags) == 20);

/// A stored page is its head and a list of offsets into the control area, padded to this size.
inline constexpr size_t MinimumStoredPageSize = 40;

enum class ControlType : uint16_t {
  None = 0,
  Goto = 1,
  Prompt = 2,
  Text = 3,
  Date = 4,
  Time = 5,
  OneOf = 6,
  Subtitle = 8,
  Inconsistent = 9,
  Checkbox = 10,
  Numeric = 11,
  Password = 13,
  PageMenu = 14,
  OrderedList = 15,
  String = 19,
  NoSubmit = 22,
  Action = 27,
  ResetButton = 28,
  Rule = 29,
  StoredGoto = 30,
  GuidCheckbox = 31,
};

enum class ControlFlags : uint32_t {
  None = 0,
  Visible = 0x01,  ///< The record becomes a screen control.
  AccessMask = 0x06,
  ResetRequired = 0x08,
  ReadOnly = 0x10,
  Interactive = 0x20,
  ExpressionDefault = 0x40,
  RefreshRateMask = 0xFF00,
  RefreshEvent = 0x10000,
  ValueExpressions = 0x20000,  ///< The value goes through READ, WRITE or MAP expressions.
};
FOYER_FLAGS(ControlFlags)

/// Any level but `ByCondition` overrides the control's conditions.
enum class ControlAccess : uint8_t { ByCondition, Everyone, GrayForUser, HiddenFromUser };

/// The head of a control. In a list its default values follow it; a copy of the head alone has none to offer.
struct ControlRecord {
  EFI_HII_HANDLE HiiHandle;
  uint32_t VariableIndex;
  uint16_t QuestionId;  ///< A reset button's default store, or a rule's id.
  EFI_STRING_ID DevicePathToken;
  uint8_t ExtraDefaultCount;
  uint8_t Reserved1;
  uint16_t FocusQuestionId;
  ControlType Type;
  uint16_t PageId;
  uint16_t DestPageId;
  uint16_t Reserved2;
  ControlFlags Flags;
  EFI_STRING_ID HelpToken;
  uint16_t Reserved3;
  uint16_t ScopeOpcodeCount;
  uint16_t Reserved4;
  union {
    const EFI_IFR_OP_HEADER* Opcode;
    uint64_t OpcodeOffset;  ///< As stored: from the start of the forms package; 0 for none.
  };
  /// The outermost condition in whose scope the control stands.
  union {
    const EFI_IFR_OP_HEADER* Condition;
    int64_t ConditionOffset;  ///< As stored: from the opcode, or without one from the package; 0 for none.
  };
  uint16_t DefaultWidthCopy;
  uint16_t DefaultWidth;
  EFI_STRING_ID PromptToken;
  uint16_t Reserved5;

  ControlAccess Access() const { return ControlAccess(std::to_underlying(Flags & ControlFlags::AccessMask) >> 1); }
  uint8_t RefreshRate() const { return static_cast<uint8_t>(std::to_underlying(Flags) >> 8); }
  void SetRefreshRate(uint8_t rate) { Flags = Without(Flags, ControlFlags::RefreshRateMask) | ControlFlags(rate << 8); }

  /// Of the whole record, with its defaults.
  size_t Size() const { return sizeof(ControlRecord) + ExtraOffset(ExtraDefaultCount); }
  std::span<const uint8_t> Bytes() const { return {reinterpret_cast<const uint8_t*>(this), Size()}; }
  std::span<const uint8_t> FailSafeDefault() const { return Tail(0, DefaultWidth); }
  std::span<const uint8_t> StandardDefault() const { return Tail(DefaultWidth, DefaultWidth); }
  std::span<const uint8_t> ExtraDefault(size_t n) const { return Tail(ExtraOffset(n) + 2, DefaultWidth); }
  uint16_t ExtraDefaultStore(size_t n) const {
    const auto id = Tail(ExtraOffset(n), 2);
    return static_cast<uint16_t>(id[0] | id[1] << 8);
  }

 private:
  size_t ExtraOffset(size_t n) const { return 2 * size_t{DefaultWidth} + n * (2 + size_t{DefaultWidth}); }
  std::span<const uint8_t> Tail(size_t at, size_t size) const { return Bytes().subspan(sizeof(*this) + at, size); }
};
static_assert(sizeof(ControlRecord) == 64 && offsetof(ControlRecord, Type) == 20 &&
              offsetof(ControlRecord, Flags) == 28 && offsetof(ControlRecord, Opcode) == 40 &&
              offsetof(ControlRecord, DefaultWidth) == 58);

enum class VariableFlags : uint32_t {
  None = 0,
  NeverStored = 0x2,  ///< Writes succeed without touching storage.
  CacheOnly = 0x4,    ///< Never read from storage.
  EfiVarStore = 0x1000,
  NameValue = 0x2000,
};
FOYER_FLAGS(VariableFlags)

struct VariableRecord {
  EFI_GUID VendorGuid;
  CHAR16 Name[40];  ///< Terminated.
  uint32_t Attributes;
  uint32_t VarStoreId;
  VariableFlags Flags;
  EFI_STRING_ID NameToken;
  uint16_t Reserved1;
  EFI_HII_HANDLE HiiHandle;  ///< Of the form set that declares it; null until it is bound.
  uint16_t Size;
  uint8_t Reserved2[6];
};
static_assert(sizeof(VariableRecord) == 128 && offsetof(VariableRecord, Flags) == 104 &&
              offsetof(VariableRecord, Size) == 120);

struct GuidRecord {
  EFI_GUID FormSetGuid;
  uint16_t Class;
  uint16_t SubClass;

  friend constexpr bool operator==(const GuidRecord&, const GuidRecord&) = default;
};
static_assert(sizeof(GuidRecord) == 20);

/// Marks the controls whose condition tests a variable of this vendor.
struct SpecialControlRecord {
  EFI_GUID Guid;
  CHAR16 Text[40];
  SpecialFlags Flags;
  SpecialKind Kind;
};
static_assert(sizeof(SpecialControlRecord) == 104);

}  // namespace foyer
