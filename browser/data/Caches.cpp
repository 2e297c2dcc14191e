#include "browser/data/Caches.h"

#include "browser/data/Defaults.h"
#include "core/boot/LegacyGroups.h"

namespace foyer {
namespace {

/// Shows the options that are switched off, but not those that are hidden, as disabled positions.
void MarkDisabledOptions(MutableByteSpan order, BootOption* (*find)(uint16_t), uint16_t marker) {
  for (uint16_t& number : std::span(reinterpret_cast<uint16_t*>(order.data()), order.size() / sizeof(uint16_t))) {
    const BootOption* option = find(number);
    if (option != nullptr && !option->IsActive() && !option->IsHidden()) number = marker;
  }
}

void MarkDisabledLegacyDevices(MutableByteSpan order) {
  for (size_t offset = 0; const auto group = LegacyGroupAt(order, offset); offset += group->Bytes.size()) {
    for (uint16_t& entry : group->Entries) {
      if (!IsLegacyEntryEnabled(entry)) entry = gDisabledOrderMarker;
    }
  }
}

}  // namespace

constinit VariableCache gValueCache;
constinit VariableCache gStandardDefaultsCache;
constinit VariableCache gFailSafeDefaultsCache;

EFI_STATUS VariableCache::Cover(uint32_t index) {
  if (index >= VariableCount()) return EFI_INVALID_PARAMETER;
  return index < entries_.size() ? EFI_SUCCESS : entries_.Resize(VariableCount());
}

EFI_STATUS VariableCache::SetEntry(uint32_t index, Buffer value) {
  TRY(Cover(index));
  Wipe(entries_[index]);
  entries_[index] = std::move(value);
  return EFI_SUCCESS;
}

EFI_STATUS VariableCache::CopyEntry(uint32_t index, ByteSpan value) {
  return SetEntry(index, TRY(Buffer::Copy(value)));
}

void VariableCache::ReloadEntry(uint32_t index) {
  if (Buffer stored = ReadVariableByIndex(index); !stored.empty()) SetEntry(index, std::move(stored));
}

EFI_STATUS VariableCache::ReadField(uint32_t index, size_t offset, MutableByteSpan out) {
  if (Entry(index).empty()) ReloadEntry(index);
  const ByteSpan value = Entry(index);
  if (value.empty() || out.empty()) return EFI_INVALID_PARAMETER;
  const size_t copied = offset < value.size() ? CopyBytes(out, value.subspan(offset)) : 0;
  Wipe(out.subspan(copied));
  return EFI_SUCCESS;
}

EFI_STATUS VariableCache::WriteField(uint32_t index, size_t offset, ByteSpan value) {
  if (value.empty() || offset > UINT32_MAX || Failed(Cover(index))) return EFI_INVALID_PARAMETER;
  if (offset + value.size() <= Entry(index).size()) {
    CopyBytes(Entry(index).subspan(offset), value);
    return EFI_SUCCESS;
  }
  // The value may lie inside the entry, so the old bytes go only when it has been copied.
  auto grown = Buffer::WithSize(offset + value.size());
  if (!grown) return EFI_INVALID_PARAMETER;
  CopyBytes(*grown, Entry(index));
  CopyBytes(grown->Span().subspan(offset), value);
  return SetEntry(index, std::move(*grown));
}

EFI_STATUS VariableCache::LoadFromStorage() {
  if (VariableCount() == 0) return EFI_NOT_FOUND;
  // Drivers are called meanwhile, and still see the old entries.
  Vector<Buffer> loaded = TRY(Vector<Buffer>::WithSize(VariableCount()));
  for (uint32_t index = 0; index < loaded.size(); ++index) {
    const bool onlyHere = this == &gValueCache && Has(GetVariableRecord(index)->Flags, VariableFlags::CacheOnly);
    if (!onlyHere) loaded[index] = ReadVariableByIndex(index);
  }
  Free();
  entries_ = std::move(loaded);
  return EFI_SUCCESS;
}

void VariableCache::Free() {
  for (Buffer& entry : entries_) Wipe(entry);
  entries_.Reset();
}

EFI_STATUS LoadVariableCache(const VariableCache* defaults) {
  TRY(gValueCache.LoadFromStorage());
  EFI_STATUS status = EFI_SUCCESS;
  for (uint32_t index = 0; defaults != nullptr && index < VariableCount(); ++index) {
    if (!gValueCache.Entry(index).empty()) continue;
    if (Failed(gValueCache.CopyEntry(index, defaults->Entry(index)))) status = EFI_OUT_OF_RESOURCES;
  }
  MarkDisabledOptions(gValueCache.Entry(FixedVariable::BootOrder), FindBootOption, gDisabledOrderMarker);
  MarkDisabledOptions(gValueCache.Entry(FixedVariable::DriverOrder), FindDriverOption, gDisabledDriverOrderMarker);
  MarkDisabledLegacyDevices(gValueCache.Entry(FixedVariable::LegacyDevOrder));
  return status;
}

void RefreshCachedVariable(uint32_t index) {
  if (gValueCache.IsLoaded() || Succeeded(LoadVariableCache())) gValueCache.ReloadEntry(index);
}

void FreeVariableCaches() {
  gValueCache.Free();
  FreeDefaults();
}

Buffer GetCachedVariable(uint32_t index) { return Buffer::Copy(gValueCache.Entry(index)).ValueOr(); }

Buffer GetVariableByIndex(uint32_t index) {
  return gValueCache.Entry(index).empty() ? ReadVariableByIndex(index) : GetCachedVariable(index);
}

}  // namespace foyer
