#include "browser/forms/VarStores.h"

#include "browser/data/SetupData.h"
#include "browser/data/Storage.h"
#include "browser/forms/Limits.h"
#include "browser/forms/Question.h"
#include "core/lib/HiiString.h"
#include "core/lib/Variable.h"

namespace foyer {
namespace {

bool IsNameValue(const VariableRecord& variable) { return Has(variable.Flags, VariableFlags::NameValue); }

/// Store 0 of a form set that has no variable "Setup": it exists only in the value cache.
bool IsScratch(uint32_t index, const VariableRecord& variable) {
  return index >= gSetupData.Lists.VariableCount() && variable.HiiHandle == nullptr;
}

bool SameName(const VariableRecord& first, const VariableRecord& second) {
  return FieldText(first.Name) == FieldText(second.Name);
}

EFI_STATUS SetName(VariableRecord& variable, ByteSpan ascii) {
  StrCpy(variable.Name, TRY(AsciiToUnicodeDup(FieldText({reinterpret_cast<const char*>(ascii.data()), ascii.size()}))));
  return EFI_SUCCESS;
}

Result<VariableRecord> ReadDeclaration(const IfrOpcode* op) {
  if (Is(op, IfrOp::VarStoreNameValue)) {
    const auto store = ReadOpcode<EFI_IFR_VARSTORE_NAME_VALUE>(op);
    return VariableRecord{.VendorGuid = store.Guid, .VarStoreId = store.VarStoreId, .Flags = VariableFlags::NameValue};
  }
  if (Is(op, IfrOp::VarStoreEfi)) {
    const auto store = ReadOpcode<EFI_IFR_VARSTORE_EFI>(op);
    VariableRecord variable{.VendorGuid = store.Guid,
                            .Attributes = store.Attributes,
                            .VarStoreId = store.VarStoreId,
                            .Flags = VariableFlags::EfiVarStore,
                            .Size = store.Size};
    TRY(SetName(variable, OpcodeTail<EFI_IFR_VARSTORE_EFI>(op)));
    return variable;
  }
  const auto store = ReadOpcode<EFI_IFR_VARSTORE>(op);
  VariableRecord variable{.VendorGuid = store.Guid, .VarStoreId = store.VarStoreId, .Size = store.Size};
  TRY(SetName(variable, OpcodeTail<EFI_IFR_VARSTORE>(op)));
  return variable;
}

}  // namespace

EFI_STATUS VarStoreMap::AddImplicitStore(const EFI_GUID& formSet) {
  for (uint32_t index = 0; index < lists_.VariableCount(); ++index) {
    const VariableRecord& variable = *lists_.Variable(index);
    const std::u16string_view name = FieldText(variable.Name);
    if (variable.VendorGuid == formSet && (name == u"Setup" || name == u"setup")) return stores_.Append({0, index});
  }
  // No driver answers for it: the questions that name no store have only the value cache.
  const VariableRecord setup{
      .VendorGuid = formSet, .Name = u"Setup", .Attributes = PersistentRuntime, .Flags = VariableFlags::NeverStored};
  return stores_.Append({0, TRY(AddVariableRecord(lists_, setup))});
}

bool VarStoreMap::CanTakeOver(uint32_t index, const VariableRecord& declared) const {
  const VariableRecord& known = *lists_.Variable(index);
  if (known.VendorGuid != declared.VendorGuid || IsNameValue(known) != IsNameValue(declared)) return false;
  if (IsScratch(index, known)) return false;
  // Two drivers may well declare the same store, each for a device of its own.
  if (IsNameValue(declared)) return known.HiiHandle == handle_ || known.HiiHandle == nullptr;
  return SameName(known, declared) &&
         (known.HiiHandle == handle_ || index == FixedVariable::Setup || IsDirectNvramVariable(index, known) ||
          (known.HiiHandle == nullptr && known.Size == declared.Size));
}

EFI_STATUS VarStoreMap::ParseVarstoreOpcode(const IfrOpcode* op) {
  VariableRecord declared = TRY(ReadDeclaration(op));
  declared.HiiHandle = handle_;
  const auto id = static_cast<EFI_VARSTORE_ID>(declared.VarStoreId);
  for (uint32_t index = 0; index < lists_.VariableCount(); ++index) {
    if (!CanTakeOver(index, declared)) continue;
    VariableRecord& known = *lists_.Variable(index);
    known.HiiHandle = handle_;
    // IFR cannot say that a variable stays out of storage, and some that do hold passwords.
    known.Flags = declared.Flags | (known.Flags & (VariableFlags::NeverStored | VariableFlags::CacheOnly));
    known.VarStoreId = id;
    if (!IsNameValue(declared)) known.Size = declared.Size;
    return stores_.Append({id, index});
  }
  return stores_.Append({id, TRY(AddVariableRecord(lists_, declared))});
}

Result<uint32_t> VarStoreMap::VariableOfName(uint32_t store, const IfrOpcode* question) {
  VariableRecord named = *lists_.Variable(store);
  named.NameToken = ReadOpcode<EFI_IFR_QUESTION>(question).Question.VarStoreInfo;
  named.Size = GetStorageWidth(question);
  const String name = HiiGetString(handle_, named.NameToken);
  if (name.empty()) return NoVariable;
  StrCpy(named.Name, name);

  // A form set that is parsed again finds its records, and with them the edits made so far.
  for (uint32_t index = store; index < lists_.VariableCount(); ++index) {
    VariableRecord& known = *lists_.Variable(index);
    if (!IsNameValue(known) || known.HiiHandle != handle_ || known.VendorGuid != named.VendorGuid) continue;
    if (known.Name[0] != 0 && !SameName(known, named)) continue;
    known = named;
    return index;
  }
  return AddVariableRecord(lists_, named);
}

/// Drivers give all such questions one meaningless offset, which would make them share a value. So each gets an offset
/// of its own, written into the browser's copy of its opcode.
Result<uint32_t> VarStoreMap::PlaceInScratch(uint32_t store, const IfrOpcode* question) {
  auto& header = reinterpret_cast<EFI_IFR_QUESTION*>(const_cast<IfrOpcode*>(question))->Question;
  const uint16_t width = GetStorageWidth(question);
  if (width == 0) return store;
  for (const ScratchField& field : scratch_) {
    if (field.Question != header.QuestionId || field.Width != width) continue;
    header.VarStoreInfo = field.Offset;
    return store;
  }
  uint16_t& used = lists_.Variable(store)->Size;
  if (width > UINT16_MAX - used) return NoVariable;
  TRY(scratch_.Append({header.QuestionId, used, width}));
  header.VarStoreInfo = std::exchange(used, used + width);
  return store;
}

Result<uint32_t> VarStoreMap::VariableOfQuestion(const IfrOpcode* question) {
  const EFI_IFR_QUESTION_HEADER header = ReadOpcode<EFI_IFR_QUESTION>(question).Question;
  for (const auto [id, index] : stores_) {
    if (id != header.VarStoreId) continue;
    VariableRecord& variable = *lists_.Variable(index);
    if (IsNameValue(variable)) return VariableOfName(index, question);
    if (IsScratch(index, variable)) return PlaceInScratch(index, question);
    if (index != FixedVariable::Setup && variable.Flags != VariableFlags::None) {
      // An EFI store of the early kind has no name but the one that its question gives.
      variable.NameToken = header.VarStoreInfo;
      if (variable.Name[0] == 0) StrCpy(variable.Name, HiiGetString(handle_, header.VarStoreInfo));
    }
    return index;
  }
  return NoVariable;
}

Result<uint32_t> AddVariableRecord(SetupLists& lists, const VariableRecord& variable) {
  const uint32_t index = TRY(lists.AddVariable(variable));
  CheckVariableLimit(lists.VariableCount());
  return index;
}

}  // namespace foyer
