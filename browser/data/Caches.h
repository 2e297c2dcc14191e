// The browser's copies of its variables: the values being edited, and the two sets of defaults.
#pragma once

#include "browser/data/Storage.h"

namespace foyer {

/// The bytes of every variable, by index. It follows the current variable list as that grows.
class VariableCache {
 public:
  bool IsLoaded() const { return !entries_.empty(); }

  /// Empty when nothing is cached. The view ends when the entry is next written or reloaded.
  MutableByteSpan Entry(uint32_t index) { return index < entries_.size() ? entries_[index].Span() : MutableByteSpan(); }
  ByteSpan Entry(uint32_t index) const { return index < entries_.size() ? entries_[index].Span() : ByteSpan(); }

  EFI_STATUS SetEntry(uint32_t index, Buffer value);
  EFI_STATUS CopyEntry(uint32_t index, ByteSpan value);
  /// Takes the entry from storage, unless that has nothing.
  void ReloadEntry(uint32_t index);

  /// The raw field accessors: no conversion, no hook. An empty entry is read from storage; bytes past its end read as
  /// zero, and a write there makes it grow.
  EFI_STATUS ReadField(uint32_t index, size_t offset, MutableByteSpan out);
  EFI_STATUS WriteField(uint32_t index, size_t offset, ByteSpan value);

  /// Replaces every entry with the variable as stored.
  EFI_STATUS LoadFromStorage();
  /// Wipes and frees every entry.
  void Free();

 private:
  EFI_STATUS Cover(uint32_t index);

  Vector<Buffer> entries_;
};

extern VariableCache gValueCache;
extern VariableCache gStandardDefaultsCache;
extern VariableCache gFailSafeDefaultsCache;

/// Rebuilds the value cache from storage. Variables that are not stored take their value from `defaults`.
EFI_STATUS LoadVariableCache(const VariableCache* defaults = nullptr);
void RefreshCachedVariable(uint32_t index);

/// Fills the entries from `firstNew` on, in all three caches, from storage: for form sets that arrive during setup.
void GrowVariableCaches(uint32_t firstNew);

/// Frees the three caches.
void FreeVariableCaches();

/// A question's bytes. The language reads and writes as an index into `gPlatformLanguages`.
EFI_STATUS GetCachedField(uint32_t index, size_t offset, MutableByteSpan out);
EFI_STATUS GetDefaultField(uint32_t index, size_t offset, MutableByteSpan out);
/// The one way in which screens change a value. A position in an order list rearranges the whole list, and the language
/// is stored at once.
EFI_STATUS SetCachedField(uint32_t index, size_t offset, ByteSpan value);

/// A field of up to eight bytes as a number; 0 when it cannot be read.
uint64_t GetCachedNumber(uint32_t index, size_t offset, size_t width);
EFI_STATUS SetCachedNumber(uint32_t index, size_t offset, size_t width, uint64_t value);

/// A copy of the cached value; empty when there is none.
Buffer GetCachedVariable(uint32_t index);
/// The same while the value cache has one, else the stored value.
Buffer GetVariableByIndex(uint32_t index);

}  // namespace foyer
