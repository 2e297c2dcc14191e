#include "browser/data/UserDefaults.h"

#include <optional>

#include "browser/data/Caches.h"
#include "browser/setup/Saving.h"
#include "core/HookTable.h"
#include "core/lib/ByteReader.h"
#include "platform/SetupVariable.h"

namespace foyer {
namespace {

/// The blob is a 32-bit count, then that many of these, each followed by its data.
struct [[gnu::packed]] UserDefaultsEntry {
  uint32_t VariableIndex;
  uint16_t Size;
  EFI_GUID VendorGuid;
  CHAR16 Name[40];
};
static_assert(sizeof(UserDefaultsEntry) == 102);

bool IsSaved(uint32_t index) {
  switch (index) {
    case FixedVariable::UserDefaults:
    case FixedVariable::DynamicGotos:
    case FixedVariable::BootOrder:
    case FixedVariable::LegacyDevOrder:
    case FixedVariable::BootManager:
    case FixedVariable::BootNowCount: return false;
    default: return true;
  }
}

/// How many of the variable's first bytes are passwords. They are saved blank and never restored, so that the user
/// defaults neither keep a copy of a password nor bring back one that has since been changed or removed.
size_t PasswordBytes(uint32_t index, size_t size) {
  return index == FixedVariable::BrowserSettings ? std::min(size, BrowserPasswordsSize) : 0;
}

EFI_STATUS AppendEntry(Buffer& blob, uint32_t index) {
  const VariableRecord& variable = *GetVariableRecord(index);
  const ByteSpan value = gValueCache.Entry(index);
  UserDefaultsEntry entry{index, static_cast<uint16_t>(value.size()), variable.VendorGuid};
  CopyBytes(MutableBytesOf(entry).subspan(offsetof(UserDefaultsEntry, Name)), ContentBytes(FieldText(variable.Name)));
  const size_t blank = PasswordBytes(index, entry.Size);
  TRY(blob.AppendAll(BytesOf(entry)));
  TRY(blob.Resize(blob.size() + blank));
  return blob.AppendAll(value.first(entry.Size).subspan(blank));
}

/// By its index while that still fits, else wherever the variable has moved to.
std::optional<uint32_t> FindVariable(const UserDefaultsEntry& entry) {
  CHAR16 name[std::size(UserDefaultsEntry{}.Name)];
  CopyBytes(MutableBytesOf(name), BytesOf(entry).subspan(offsetof(UserDefaultsEntry, Name)));
  const auto isNamed = [&](const VariableRecord* variable) {
    return variable != nullptr && variable->VendorGuid == entry.VendorGuid &&
           FieldText(variable->Name) == FieldText(name);
  };

  const uint32_t saved = entry.VariableIndex;
  if (isNamed(GetVariableRecord(saved)) && gValueCache.Entry(saved).size() == entry.Size) return saved;
  for (uint32_t index = 0; index < VariableCount(); ++index) {
    if (isNamed(GetVariableRecord(index)) && GetVariableRecord(index)->Size == entry.Size) return index;
  }
  return {};
}

EFI_STATUS RestoreEntries(ByteReader in) {
  for (uint32_t left = TRY(in.Read<uint32_t>()); left > 0; --left) {
    const auto entry = TRY(in.Read<UserDefaultsEntry>());
    const ByteSpan value = TRY(in.Take(entry.Size));
    const auto index = FindVariable(entry);
    // The access level belongs to whoever is logged in now, not to whoever saved.
    if (!index || !IsSaved(*index) || *index == FixedVariable::SystemAccess) continue;
    const size_t kept = PasswordBytes(*index, value.size());
    gValueCache.WriteField(*index, kept, value.subspan(kept));
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS SaveUserDefaults() {
  uint32_t count = 0;
  Buffer blob = TRY(Buffer::WithSize(sizeof(count)));
  for (uint32_t index = 0; index < VariableCount(); ++index) {
    if (!IsSaved(index)) continue;
    TRY(AppendEntry(blob, index));
    ++count;
  }
  TRY(WriteAt(blob, 0, count));
  return WriteVariableByIndex(FixedVariable::UserDefaults, blob);
}

void RestoreUserDefaults() {
  const Buffer blob = GetCachedVariable(FixedVariable::UserDefaults);
  if (blob.empty()) return;
  // A blob that is cut short still gives its whole entries.
  RestoreEntries(ByteReader(blob));
  CallUserDefaultsRestoredHook();
  gResetAtExit = true;
}

}  // namespace foyer
