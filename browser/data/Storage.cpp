#include "browser/data/Storage.h"

#include "browser/data/Caches.h"
#include "browser/forms/ConfigRouting.h"
#include "browser/security/Passwords.h"
#include "core/lib/Debug.h"
#include "core/lib/Scope.h"
#include "core/lib/Variable.h"

namespace foyer {
namespace {

/// A driver that is asked for a variable may ask the browser for it in turn, which must not go round for ever.
constinit bool gAskingDriver = false;

uint32_t AttributesOf(const VariableRecord& variable) {
  return variable.Attributes != 0 ? variable.Attributes : PersistentRuntime;
}

Buffer ReadFromDriver(const VariableRecord& variable) {
  if (variable.HiiHandle == nullptr || gAskingDriver) return {};
  const ScopedValue asking(gAskingDriver, true);
  Result<Buffer> value = ReadVariableThroughHii(variable, 0, variable.Size);
  DebugPrint("forms: reading %s: %r\n", FieldText(variable.Name), value.Status());
  return std::move(value).ValueOr();
}

/// Pages gray out what a user may not change by this variable, under any index, so a write of the level that storage
/// refused must not widen a user's access: the level decided is read from memory.
bool IsSystemAccess(const VariableRecord& variable) {
  return variable.VendorGuid == SystemAccessGuid && FieldText(variable.Name) == SystemAccessName;
}

EFI_STATUS Store(uint32_t index, const VariableRecord& variable, ByteSpan data) {
  if (Has(variable.Flags, VariableFlags::NeverStored)) return EFI_SUCCESS;
  if (!IsDirectNvramVariable(index, variable)) return WriteVariableThroughHii(variable, data);
  return WriteVariable(variable.Name, variable.VendorGuid, AttributesOf(variable), data);
}

}  // namespace

bool IsDirectNvramVariable(uint32_t index, const VariableRecord& variable) {
  return Has(variable.Flags, VariableFlags::EfiVarStore) ||
         (index >= FixedVariable::Language && index <= FixedVariable::LegacyDeviceCount) ||
         (index >= FixedVariable::DriverManager && index <= FixedVariable::DeleteDriverOption);
}

Result<Buffer> ReadVariableOrStatus(uint32_t index) {
  const VariableRecord* variable = GetVariableRecord(index);
  if (variable == nullptr) return EFI_NOT_FOUND;
  if (IsSystemAccess(*variable)) {
    if (const auto access = SystemAccessValue()) return Buffer::Copy(BytesOf(*access));
  }
  if (Has(variable->Flags, VariableFlags::CacheOnly)) return GetCachedVariable(index);
  if (!IsDirectNvramVariable(index, *variable)) return ReadFromDriver(*variable);
  return GetVariableAlloc(variable->Name, variable->VendorGuid);
}

Buffer ReadVariableByIndex(uint32_t index) { return ReadVariableOrStatus(index).ValueOr(); }

EFI_STATUS WriteVariableByIndex(uint32_t index, ByteSpan data) {
  const VariableRecord* variable = GetVariableRecord(index);
  if (variable == nullptr || data.empty()) return EFI_INVALID_PARAMETER;
  TRY(Store(index, *variable, data));
  RefreshCachedVariable(index);
  return EFI_SUCCESS;
}

}  // namespace foyer
