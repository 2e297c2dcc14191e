#include "browser/data/Defaults.h"

#include "browser/data/NvarStore.h"
#include "browser/forms/ControlDefaults.h"
#include "core/HookTable.h"
#include "core/boot/LegacyGroups.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"

namespace foyer {
namespace {

/// The variables that arrived during setup without a stored value.
constinit Vector<uint32_t> gUnstoredVariables;

bool HasOwnDefault(const ControlRecord& control) {
  const uint32_t index = control.VariableIndex;
  return control.Opcode != nullptr && control.DefaultWidth != 0 && index != FixedVariable::Language &&
         index != FixedVariable::BootOrder && index != FixedVariable::LegacyDevOrder;
}

void CacheControlDefaults(const ControlRecord& control) {
  WriteControlDefault(gFailSafeDefaultsCache, control, control.FailSafeDefault());
  WriteControlDefault(gStandardDefaultsCache, control, control.StandardDefault());
}

void OverlayDefaultsForVariable(uint32_t index, ByteSpan image, VariableCache& cache) {
  const VariableRecord& variable = *GetVariableRecord(index);
  const ByteSpan value = GetVariableFromNvarStore(image, FieldText(variable.Name), variable.VendorGuid).ValueOr();
  // Loading defaults never changes the passwords, not even from an image that holds only part of them.
  const size_t kept = index == FixedVariable::BrowserSettings ? std::min(value.size(), BrowserPasswordsSize) : 0;
  if (value.size() > kept) cache.WriteField(index, kept, value.subspan(kept));
}

void OverlayDefaultsImage(const CHAR16* name, VariableCache& cache) {
  const Buffer image = GetVariableAlloc(name, DefaultsVariableGuid).ValueOr();
  for (uint32_t index = 0; index < VariableCount(); ++index) OverlayDefaultsForVariable(index, image, cache);
}

/// The stored values, under the controls' defaults, under the images.
EFI_STATUS LoadDefaultsFromNvramImage() {
  TRY(gStandardDefaultsCache.LoadFromStorage());
  for (uint32_t index = 0; index < VariableCount(); ++index) {
    TRY(gFailSafeDefaultsCache.CopyEntry(index, gStandardDefaultsCache.Entry(index)));
  }
  for (const PageRecord* page : CurrentLists().Pages()) {
    if (page->HiiHandle == nullptr) continue;
    for (const ControlRecord* control : page->Controls) {
      if (HasOwnDefault(*control)) CacheControlDefaults(*control);
    }
  }
  OverlayDefaultsImage(u"StdDefaults", gStandardDefaultsCache);
  OverlayDefaultsImage(u"MfgDefaults", gFailSafeDefaultsCache);
  return EFI_SUCCESS;
}

/// Empty when there is none of that type; an error when a malformed group comes first.
Result<ByteSpan> FindLegacyGroup(MutableByteSpan order, uint32_t deviceType) {
  for (size_t offset = 0; offset < order.size();) {
    const LegacyGroup group = TRY(LegacyGroupAt(order, offset));
    if (group.DeviceType == deviceType) return group.Bytes;
    offset += group.Bytes.size();
  }
  return ByteSpan();
}

/// The default groups in the order of the stored ones, or the stored order itself when the two do not agree.
Result<Buffer> OrderDefaultLegacyDevOrder(Buffer defaults) {
  Buffer stored = TRY(ReadStoredLegacyDevOrder());
  if (stored.size() != defaults.size()) return EFI_BAD_BUFFER_SIZE;
  Buffer ordered;
  for (size_t offset = 0; const auto group = LegacyGroupAt(stored, offset); offset += group->Bytes.size()) {
    TRY(ordered.AppendAll(TRY(FindLegacyGroup(defaults, group->DeviceType))));
  }
  return std::move(ordered.size() == stored.size() ? ordered : stored);
}

/// The order lists have no defaults but those that the board keeps for them, and no fail-safe ones.
void LoadDefaultOrders() {
  const auto take = [](uint32_t index, Result<Buffer> order) {
    gStandardDefaultsCache.SetEntry(index, std::move(order).ValueOr());
    gFailSafeDefaultsCache.SetEntry(index, {});
  };
  take(FixedVariable::BootOrder, GetVariableAlloc(u"DefaultBootOrder", DefaultBootOrderGuid));
  take(FixedVariable::DriverOrder, GetVariableAlloc(u"DefaultDriverOrder", DefaultDriverOrderGuid));
  take(FixedVariable::LegacyDevOrder,
       OrderDefaultLegacyDevOrder(GetVariableAlloc(u"DefaultLegacyDevOrder", DefaultLegacyDevOrderGuid).ValueOr()));
}

bool IsUnstored(uint32_t index) {
  for (const uint32_t unstored : gUnstoredVariables) {
    if (unstored == index) return true;
  }
  return false;
}

}  // namespace

constinit Buffer gEntryLanguage;

EFI_STATUS LoadDefaults() {
  const EFI_STATUS status = LoadDefaultsFromNvramImage();
  gEntryLanguage = ReadVariableByIndex(FixedVariable::Language);
  LoadDefaultOrders();
  CallDefaultsCachedHook();
  return status;
}

void FreeDefaults() {
  gStandardDefaultsCache.Free();
  gFailSafeDefaultsCache.Free();
  gUnstoredVariables.Reset();
  gEntryLanguage.Reset();
}

void GrowVariableCaches(uint32_t firstNew) {
  for (uint32_t index = firstNew; index < VariableCount(); ++index) {
    Buffer stored = ReadVariableByIndex(index);
    if (stored.empty()) (void)gUnstoredVariables.Append(index);
    gStandardDefaultsCache.CopyEntry(index, stored);
    gFailSafeDefaultsCache.CopyEntry(index, stored);
    gValueCache.SetEntry(index, std::move(stored));
  }
}

void LoadPageControlDefaults(const PageRecord& page, uint32_t firstNew) {
  for (const ControlRecord* control : page.Controls) {
    if (!HasOwnDefault(*control)) continue;
    CacheControlDefaults(*control);
    // The value of a variable that storage already holds is kept; only one without a stored value takes the default.
    if (control->VariableIndex >= firstNew && IsUnstored(control->VariableIndex)) {
      WriteControlDefault(gValueCache, *control, control->StandardDefault());
    }
  }
}

}  // namespace foyer
