#include "board/bootnames/NamedBoot.h"

#include <cstring>

#include "core/boot/BootMenu.h"
#include "core/boot/BootOptions.h"
#include "core/lib/ByteReader.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"
#include "platform/uefi/DevicePath.h"
#include "strings/Tokens.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/EditPopup.h"
#include "ui/popups/ListPopup.h"

namespace foyer {
namespace {

/// A name is typed with at most this many characters, and kept with at most 31.
constexpr size_t TypedNameLength = 16;
/// The list of devices that may be named has room for this many.
constexpr size_t MostCandidates = 255;

using NameField = std::span<char16_t, 32>;

struct ParsedRecord {
  NamedBootRecordHead Head;
  ByteSpan Identifier;
};

/// A slot without a name is a free one, so a record without a name names nothing.
Result<ParsedRecord> ParseRecord(ByteSpan record) {
  ByteReader in(record);
  const auto head = TRY(in.Read<NamedBootRecordHead>());
  if (head.Name[0] == 0) return EFI_NOT_FOUND;
  return ParsedRecord{head, in.Rest()};
}

String SlotVariableName(uint8_t slot) { return Format(u"KlmOP%02d", slot).ValueOr(); }

void CopyName(NameField field, std::u16string_view name) { StrCpy(field, name); }

/// The first 32 characters of a field that may hold 51.
NameField UserNameField(std::span<char16_t> field) { return field.first<32>(); }

std::u16string_view RecordName(const NamedBootRecordHead& head) { return FieldText(head.Name); }

void ClearSlot(NamedBootSlot& slot) { slot = {}; }

/// The serial number's 32 bytes. An empty one identifies nothing: every device without a serial number has it.
bool SameSerial(const LegacyDeviceEntry& device, ByteSpan identifier) {
  if (device.Serial[0] == 0 || identifier.size() < NamedBootSerialSize) return false;
  return std::memcmp(device.Serial, identifier.data(), NamedBootSerialSize) == 0;
}

/// The record's path is never read past the record's end.
bool SamePath(const BootOption& option, ByteSpan identifier) {
  const DevicePathView path = option.Path();
  if (path.empty()) return false;
  const ByteSpan bytes = path.Bytes();
  return identifier.size() >= bytes.size() && std::memcmp(bytes.data(), identifier.data(), bytes.size()) == 0;
}

/// Calls `visit` for each entry of the boot menu with legacy groups expanded, with its index, until it answers true.
template <typename Visit>
void ForEachBootMenuEntry(Visit visit) {
  size_t index = 0;
  for (BootOption& option : gBootOptions) {
    if (option.IsLegacy()) {
      for (LegacyDeviceEntry& device : option.LegacyDevices) {
        if (visit(index++, option, &device)) return;
      }
    } else if (visit(index++, option, nullptr)) {
      return;
    }
  }
}

bool PointsToFileOnPartition(DevicePathView path) {
  auto node = path.begin();
  if (node == path.end() || !(*node).Is<HARDDRIVE_DEVICE_PATH>()) return false;
  ++node;
  return node != path.end() && (*node).Is<FILEPATH_DEVICE_PATH>();
}

bool IsNameableLegacyKind(BootDeviceKind kind) {
  return kind == BootDeviceKind::AtaDisk || kind == BootDeviceKind::Usb;
}

/// Every menu run marks the options that point to a file on a partition, so that renaming such a device in a boot
/// whose menu has not yet listed candidates still stores it as one.
void MarkFilesOnPartitions() {
  for (BootOption& option : gBootOptions) {
    if (!option.IsLegacy() && PointsToFileOnPartition(option.Path())) option.DeviceKind = BootDeviceKind::UefiFile;
  }
}

/// The entries that can be given a name: present, not yet named, and with an identifier that is their own.
Result<Vector<uint16_t>> FindCandidates() {
  Vector<uint16_t> candidates;
  EFI_STATUS status = EFI_SUCCESS;
  ForEachBootMenuEntry([&](size_t index, BootOption& option, LegacyDeviceEntry* device) {
    bool wanted = false;
    if (device != nullptr) {
      // A device without a serial number could never be found again by it.
      wanted = IsNameableLegacyKind(option.DeviceKind) && device->UserName[0] == 0 && device->Serial[0] != 0;
    } else if (PointsToFileOnPartition(option.Path())) {
      wanted = option.UserName[0] == 0;
    }
    // A hidden option is left out, rather than offered as a row without text and refused once it has a name.
    if (!wanted || option.IsHidden()) return false;
    status = candidates.Append(static_cast<uint16_t>(index));
    return Failed(status) || candidates.size() == MostCandidates;
  });
  TRY(status);
  return candidates;
}

/// The device's own name, followed by the user's in brackets when it has one. Nothing for a hidden option.
Result<String> GetNamedBootDeviceLabel(uint16_t index) {
  const auto entry = FindBootEntry(index, LegacyGroups::Expanded);
  if (!entry || entry->Option->IsHidden()) return EFI_NOT_FOUND;
  const BootOption& option = *entry->Option;
  const bool isDevice = entry->Device.has_value();
  const std::u16string_view name = isDevice ? FieldText(option.LegacyDevices[*entry->Device].Name) : option.Description;
  const std::u16string_view user =
      isDevice ? FieldText(option.LegacyDevices[*entry->Device].UserName) : FieldText(option.UserName);
  return user.empty() ? String::Copy(name) : Format(u"%s (%s)", name, user);
}

void SetNamedBootSlot(std::u16string_view name, NameField userName, std::u16string_view deviceName,
                      NamedBootSlot& slot) {
  CopyName(userName, name);
  CopyName(slot.Name, name);
  CopyName(slot.DeviceName, name.empty() ? std::u16string_view() : deviceName);
}

EFI_STATUS WriteRecord(uint8_t slot, ByteSpan record) {
  return WriteVariable(SlotVariableName(slot).CStr(), BoardVariableGuid, PersistentRuntime, record);
}

EFI_STATUS SaveNamedBootEntry(std::u16string_view name, ByteSpan identifier, uint8_t slot, BootDeviceKind kind) {
  const String variable = SlotVariableName(slot);
  if (name.empty()) return DeleteVariable(variable.CStr(), BoardVariableGuid);

  const auto old = ReadNamedBootRecord(slot);
  const bool wasDefault = old && IsDefaultNamedBootRecord(*old);
  NamedBootRecordHead head = {.Valid = 1,
                              .Kind = static_cast<uint8_t>(kind),
                              .Flags = wasDefault ? NamedBootFlags::Default : NamedBootFlags::None,
                              .Reserved = 0,
                              .Name = {}};
  StrCpy(head.Name, name);
  Buffer record = TRY(Buffer::WithSize(sizeof(head) + identifier.size() + NamedBootTrailerSize));
  CopyBytes(record.Span(), BytesOf(head));
  CopyBytes(record.Span().subspan(sizeof(head)), identifier);
  return WriteRecord(slot, record);
}

NamedBootProtocol* LocateNamedBoot() { return LocateProtocol<NamedBootProtocol>(); }

EFI_STATUS SaveNamedBootEntryForDevice(uint16_t index, std::u16string_view name, uint8_t slot) {
  NamedBootProtocol* page = LocateNamedBoot();
  if (page == nullptr) return EFI_NOT_FOUND;
  const auto entry = FindBootEntry(index, LegacyGroups::Expanded);
  if (!entry) return EFI_NOT_FOUND;
  BootOption& option = *entry->Option;
  if (option.IsHidden()) return EFI_UNSUPPORTED;
  if (entry->Device) {
    LegacyDeviceEntry& device = option.LegacyDevices[*entry->Device];
    SetNamedBootSlot(name, UserNameField(device.UserName), FieldText(device.Name), page->Slots[slot]);
    return SaveNamedBootEntry(name, BytesOf(device.Serial), slot, option.DeviceKind);
  }
  SetNamedBootSlot(name, option.UserName, option.Description, page->Slots[slot]);
  return SaveNamedBootEntry(name, option.Path().Bytes(), slot, option.DeviceKind);
}

EFI_STATUS ClearOtherNamedBootDefaults(uint8_t keep) {
  EFI_STATUS status = EFI_SUCCESS;
  for (uint8_t slot = 0; slot < NamedBootSlotCount; ++slot) {
    if (slot == keep) continue;
    auto record = ReadNamedBootRecord(slot);
    if (!record || !IsDefaultNamedBootRecord(*record)) continue;
    (*record)[offsetof(NamedBootRecordHead, Flags)] &= ~static_cast<uint8_t>(NamedBootFlags::Default);
    status = WriteRecord(slot, *record);
  }
  return status;
}

EFI_STATUS SetAsDefault(uint8_t slot, Buffer record) {
  record[offsetof(NamedBootRecordHead, Flags)] |= static_cast<uint8_t>(NamedBootFlags::Default);
  // Should the slot's own write fail, the others keep their flag, so that a default remains.
  TRY(WriteRecord(slot, record));
  return ClearOtherNamedBootDefaults(slot);
}

/// The edit line starts with `text`, which may already be as long as a name can be typed.
Result<String> AskForName(std::u16string_view text) {
  char16_t initial[TypedNameLength + 1] = {};
  StrCpy(initial, text);
  return ShowEditPopup(HiiGetString(Str::NamedBootEnterName), TypedNameLength, TextEntry::Plain, FieldText(initial));
}

EFI_STATUS EditNamedBootEntry(uint8_t slot) {
  enum Choice : size_t { SetDefault, Delete, Rename };
  Vector<String> rows;
  for (const Str row : {Str::NamedBootSetDefault, Str::NamedBootDelete, Str::NamedBootRename}) {
    TRY(rows.Append(HiiGetString(row)));
  }
  const size_t choice = TRY(ShowListPopup(HiiGetString(Str::NamedBootManager), std::move(rows)));
  Buffer record = TRY(ReadNamedBootRecord(slot));
  const NamedBootSlot& shown = LocateNamedBoot()->Slots[slot];
  switch (choice) {
    case SetDefault: return SetAsDefault(slot, std::move(record));
    case Delete: return SaveNamedBootEntryForDevice(shown.Index, u"", slot);
    default: {
      const String name = TRY(AskForName(FieldText(shown.Name)));
      return SaveNamedBootEntryForDevice(shown.Index, name, slot);
    }
  }
}

EFI_STATUS NameNewDevice(uint8_t slot) {
  const Vector<uint16_t> candidates = TRY(FindCandidates());
  if (candidates.empty()) {
    ShowMessageByTokens(Str::NamedBootManager, Str::NamedBootNoMoreDevices);
    return EFI_SUCCESS;
  }
  Vector<String> rows;
  for (const uint16_t index : candidates) TRY(rows.Append(TRY(GetNamedBootDeviceLabel(index))));
  const size_t row = TRY(ShowListPopup(HiiGetString(Str::NamedBootSelectDevice), std::move(rows)));
  // The preset name is in setup's language, as every other text of the menu is.
  const String preset = TRY(Format(HiiGetString(Str::NamedBootPresetName), slot + 1));
  const String name = TRY(AskForName(preset));
  LocateNamedBoot()->Slots[slot].Index = static_cast<uint8_t>(candidates[row]);
  return SaveNamedBootEntryForDevice(candidates[row], name, slot);
}

}  // namespace

Result<Buffer> ReadNamedBootRecord(uint8_t slot, uint32_t* attributes) {
  return GetVariableAlloc(SlotVariableName(slot).CStr(), BoardVariableGuid, attributes);
}

bool IsDefaultNamedBootRecord(ByteSpan record) {
  const auto parsed = ParseRecord(record);
  return parsed && Has(parsed->Head.Flags, NamedBootFlags::Default);
}

EFI_STATUS MatchNamedBootEntry(ByteSpan record, NamedBootSlot& slot) {
  const ParsedRecord parsed = TRY(ParseRecord(record));
  const std::u16string_view name = RecordName(parsed.Head);
  EFI_STATUS status = EFI_NOT_FOUND;
  ForEachBootMenuEntry([&](size_t index, BootOption& option, LegacyDeviceEntry* device) {
    const bool matches =
        device != nullptr ? SameSerial(*device, parsed.Identifier) : SamePath(option, parsed.Identifier);
    if (!matches) return false;
    if (device != nullptr) {
      CopyName(UserNameField(device->UserName), name);
      CopyName(slot.DeviceName, FieldText(device->Name));
    } else {
      CopyName(option.UserName, name);
      CopyName(slot.DeviceName, option.Description);
    }
    slot.Index = static_cast<uint8_t>(index);
    slot.Kind = parsed.Head.Kind;
    CopyName(slot.Name, name);
    status = EFI_SUCCESS;
    return true;
  });
  return status;
}

EFI_STATUS LoadNamedBootEntries() {
  NamedBootProtocol* page = LocateNamedBoot();
  if (page == nullptr) return EFI_SUCCESS;
  page->Menu = NamedBootManagerMenu;
  for (uint8_t slot = 0; slot < NamedBootSlotCount; ++slot) {
    ClearSlot(page->Slots[slot]);
    if (const auto record = ReadNamedBootRecord(slot)) MatchNamedBootEntry(*record, page->Slots[slot]);
  }
  if (page->Refresh != nullptr) page->Refresh();
  return EFI_SUCCESS;
}

EFI_STATUS NamedBootManagerMenu(uint8_t slot) {
  NamedBootProtocol* page = LocateNamedBoot();
  if (page == nullptr || slot >= NamedBootSlotCount) return EFI_INVALID_PARAMETER;
  MarkFilesOnPartitions();
  if (page->Slots[slot].Name[0] != 0) return EditNamedBootEntry(slot);
  return NameNewDevice(slot);
}

}  // namespace foyer
