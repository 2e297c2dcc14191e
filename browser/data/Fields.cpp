// A question's view of the caches: the language as an index, and the order lists one position at a time.
#include "browser/data/Caches.h"
#include "browser/setup/SetupScreen.h"
#include "browser/special/OrderLists.h"
#include "core/HookTable.h"
#include "core/boot/LegacyOrderEditor.h"
#include "core/lib/Language.h"

namespace foyer {
namespace {

/// Counts and states that the browser keeps for itself. Writing one changes no setting.
bool IsBrowserInternal(uint32_t index) {
  const auto within = [index](uint32_t first, uint32_t last) { return index >= first && index <= last; };
  return index == FixedVariable::DynamicGotos || index == FixedVariable::DriverManager ||
         within(FixedVariable::AddBootOption, FixedVariable::LegacyDeviceCount) ||
         within(FixedVariable::SystemAccess, FixedVariable::DriverHealthControllerCount) ||
         within(FixedVariable::AddDriverOption, FixedVariable::Count - 1);
}

uint16_t FirstWord(ByteSpan value) {
  uint16_t word = 0;
  CopyBytes(MutableBytesOf(word), value);
  return word;
}

/// Leaves `out` alone when the stored language is not one of the platform's.
void ReadLanguageIndex(MutableByteSpan out) {
  const Buffer stored = ReadVariableByIndex(FixedVariable::Language);
  const std::string_view code = FieldText({reinterpret_cast<const char*>(stored.data()), stored.size()});
  for (size_t i = 0; i < gPlatformLanguages.size(); ++i) {
    if (gPlatformLanguages[i].AsciiCode != code) continue;
    Wipe(out);
    CopyBytes(out, BytesOf(i));
    return;
  }
}

EFI_STATUS ReadCachedField(VariableCache& cache, uint32_t index, size_t offset, MutableByteSpan out) {
  TRY(cache.ReadField(index, offset, out));
  if (index == FixedVariable::Language) ReadLanguageIndex(out);
  return EFI_SUCCESS;
}

EFI_STATUS WriteLanguage(size_t offset, ByteSpan value) {
  if (const uint16_t language = FirstWord(value); language < gPlatformLanguages.size()) {
    const AsciiString& code = gPlatformLanguages[language].AsciiCode;
    value = ContentBytes(std::span(code.CStr(), code.size() + 1));
  }
  TRY(gValueCache.WriteField(FixedVariable::Language, offset, value));
  RequestPageRedraw();
  return WriteVariableByIndex(FixedVariable::Language, value);
}

EFI_STATUS WriteField(uint32_t index, size_t offset, ByteSpan value) {
  if (value.empty()) return EFI_INVALID_PARAMETER;
  if (!gValueCache.IsLoaded()) TRY(LoadVariableCache());
  switch (index) {
    case FixedVariable::Language: return WriteLanguage(offset, value);
    case FixedVariable::BootOrder:
      return gValueCache.WriteField(index, 0, TRY(ReorderBootOrder(FirstWord(value), offset)));
    case FixedVariable::DriverOrder:
      return gValueCache.WriteField(index, 0, TRY(ReorderDriverOrder(FirstWord(value), offset)));
    case FixedVariable::LegacyDevOrder:
      if (const auto order = UpdateLegacyDevOrderGroup(offset, FirstWord(value))) {
        return gValueCache.WriteField(index, 0, *order);
      }
      [[fallthrough]];
    default: return gValueCache.WriteField(index, offset, value);
  }
}

}  // namespace

EFI_STATUS GetCachedField(uint32_t index, size_t offset, MutableByteSpan out) {
  if (!gValueCache.IsLoaded()) {
    if (gStandardDefaultsCache.IsLoaded()) return GetDefaultField(index, offset, out);
    TRY(LoadVariableCache());
  }
  return ReadCachedField(gValueCache, index, offset, out);
}

EFI_STATUS GetDefaultField(uint32_t index, size_t offset, MutableByteSpan out) {
  return ReadCachedField(gStandardDefaultsCache, index, offset, out);
}

EFI_STATUS SetCachedField(uint32_t index, size_t offset, ByteSpan value) {
  const EFI_STATUS status = WriteField(index, offset, value);
  if (!IsBrowserInternal(index)) CallSetupValueChangedHook();
  return status;
}

uint64_t GetCachedNumber(uint32_t index, size_t offset, size_t width) {
  uint64_t value = 0;
  if (width <= sizeof(value)) GetCachedField(index, offset, MutableBytesOf(value).first(width));
  return value;
}

EFI_STATUS SetCachedNumber(uint32_t index, size_t offset, size_t width, uint64_t value) {
  return width <= sizeof(value) ? SetCachedField(index, offset, BytesOf(value).first(width)) : EFI_INVALID_PARAMETER;
}

}  // namespace foyer
