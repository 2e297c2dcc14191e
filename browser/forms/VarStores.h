// Tying a form set's variable stores, and the questions that name them, to variable records.
#pragma once

#include "browser/data/SetupLists.h"
#include "browser/forms/FormSetEntry.h"

namespace foyer {

class VarStoreMap {
 public:
  VarStoreMap(SetupLists& lists, FormSetEntry& entry)
      : lists_(lists), handle_(entry.HiiHandle), scratch_(entry.ScratchFields) {}

  /// Store 0, which no form set declares, is a variable "Setup" under the form set's own GUID.
  EFI_STATUS AddImplicitStore(const EFI_GUID& formSet);
  /// Takes over the record that the store already has, or adds one.
  EFI_STATUS ParseVarstoreOpcode(const IfrOpcode* op);

  /// Each name of a name/value store has a record of its own. `NoVariable` when the store is unknown.
  Result<uint32_t> VariableOfQuestion(const IfrOpcode* question);

 private:
  struct Store {
    EFI_VARSTORE_ID Id;
    uint32_t Variable;
  };

  bool CanTakeOver(uint32_t index, const VariableRecord& declared) const;
  Result<uint32_t> VariableOfName(uint32_t store, const IfrOpcode* question);
  Result<uint32_t> PlaceInScratch(uint32_t store, const IfrOpcode* question);

  SetupLists& lists_;
  EFI_HII_HANDLE handle_;
  Vector<ScratchField>& scratch_;
  Vector<Store> stores_;
};

inline bool IsVarStore(const IfrOpcode* op) {
  return Is(op, IfrOp::VarStore) || Is(op, IfrOp::VarStoreNameValue) || Is(op, IfrOp::VarStoreEfi);
}

/// Appends a record, and tells the user when the list has become too long.
Result<uint32_t> AddVariableRecord(SetupLists& lists, const VariableRecord& variable);

}  // namespace foyer
