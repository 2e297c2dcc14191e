#include "browser/ifr/FormPackage.h"

#include "core/lib/ByteReader.h"
#include "core/lib/HiiString.h"
#include "platform/uefi/HiiDatabase.h"

namespace foyer {
namespace {

constexpr EFI_STATUS Malformed = EFI_INVALID_PARAMETER;

size_t MinimumLength(const IfrOpcode* op) {
  switch (op->OpCode) {
    case IfrOp::FormSet: return sizeof(EFI_IFR_FORM_SET);
    case IfrOp::Form: return sizeof(EFI_IFR_FORM);
    case IfrOp::FormMap: return sizeof(EFI_IFR_FORM_MAP) + sizeof(EFI_IFR_FORM_MAP_METHOD);
    case IfrOp::VarStore: return sizeof(EFI_IFR_VARSTORE);
    case IfrOp::VarStoreNameValue: return sizeof(EFI_IFR_VARSTORE_NAME_VALUE);
    case IfrOp::VarStoreEfi: return offsetof(EFI_IFR_VARSTORE_EFI, Size);
    case IfrOp::Guid: return sizeof(EFI_IFR_GUID);
    case IfrOp::Subtitle: return sizeof(EFI_IFR_STATEMENT);
    case IfrOp::Text: return sizeof(EFI_IFR_TEXT);
    case IfrOp::ResetButton: return sizeof(EFI_IFR_RESET_BUTTON);
    case IfrOp::Action:
    case IfrOp::Ref: return sizeof(EFI_IFR_QUESTION);
    case IfrOp::OneOf:
    case IfrOp::Checkbox:
    case IfrOp::Date:
    case IfrOp::Time: return sizeof(EFI_IFR_FLAGGED_QUESTION);
    case IfrOp::Numeric:
      return sizeof(EFI_IFR_NUMERIC) + (size_t{3} << (ReadOpcode<EFI_IFR_NUMERIC>(op).Flags & EFI_IFR_NUMERIC_SIZE));
    case IfrOp::Password: return sizeof(EFI_IFR_PASSWORD);
    case IfrOp::String: return offsetof(EFI_IFR_STRING, Flags);
    case IfrOp::OrderedList: return offsetof(EFI_IFR_ORDERED_LIST, Flags);
    case IfrOp::OneOfOption:
      return sizeof(EFI_IFR_ONE_OF_OPTION) + IfrTypeWidth(ReadOpcode<EFI_IFR_ONE_OF_OPTION>(op).Type);
    case IfrOp::Default: return sizeof(EFI_IFR_DEFAULT);
    case IfrOp::RefreshId: return sizeof(EFI_IFR_REFRESH_ID);
    case IfrOp::InconsistentIf:
    case IfrOp::NoSubmitIf: return sizeof(EFI_IFR_INCONSISTENT_IF);
    case IfrOp::EqIdVal: return sizeof(EFI_IFR_EQ_ID_VAL);
    case IfrOp::EqIdId: return sizeof(EFI_IFR_EQ_ID_ID);
    case IfrOp::EqIdValList:
      return sizeof(EFI_IFR_EQ_ID_VAL_LIST) + ReadOpcode<EFI_IFR_EQ_ID_VAL_LIST>(op).ListLength * sizeof(uint16_t);
    case IfrOp::Get:
    case IfrOp::Set: return sizeof(EFI_IFR_GET);
    default: return sizeof(IfrOpcode);
  }
}

bool HasFittingScope(const IfrOpcode* op) {
  if (Is(op, IfrOp::End)) return !op->Scope;
  return op->Scope || !(Is(op, IfrOp::FormSet) || IsForm(op) || IsCondition(op));
}

Result<const IfrOpcode*> TakeOpcode(ByteReader& in) {
  const size_t length = TRY(in.Peek<IfrOpcode>()).Length;
  if (length < sizeof(IfrOpcode)) return Malformed;
  const auto* op = reinterpret_cast<const IfrOpcode*>(TRY(in.Take(length)).data());
  if (length < MinimumLength(op) || !HasFittingScope(op)) return Malformed;
  return op;
}

Result<Buffer> ExportPackageList(EFI_HII_HANDLE handle) {
  // Some databases refuse to tell the size to a caller without a buffer.
  EFI_HII_PACKAGE_LIST_HEADER probe;
  UINTN size = sizeof(probe);
  const EFI_STATUS status = gHii.Database->ExportPackageLists(gHii.Database, handle, &size, &probe);
  if (status != EFI_BUFFER_TOO_SMALL) return Failed(status) ? status : EFI_NOT_FOUND;

  Buffer list = TRY(Buffer::Uninitialized(size));
  TRY(gHii.Database->ExportPackageLists(gHii.Database, handle, &size,
                                        reinterpret_cast<EFI_HII_PACKAGE_LIST_HEADER*>(list.data())));
  list.Truncate(TRY(ReadAt<EFI_HII_PACKAGE_LIST_HEADER>(list)).PackageLength);
  return list;
}

}  // namespace

Result<FormPackage> FormPackage::From(ByteSpan package) {
  ByteReader in(package, Malformed);
  const auto header = TRY(in.Peek<EFI_HII_PACKAGE_HEADER>());
  if (header.Type != EFI_HII_PACKAGE_FORMS) return EFI_UNSUPPORTED;

  FormPackage made;
  made.bytes_ = TRY(Buffer::Copy(TRY(in.Take(header.Length))));
  made.starts_ = TRY(Buffer::WithSize(made.size() / 8 + 1));
  TRY(made.CheckOpcodes());
  made.ReadFormSetClass();
  return made;
}

EFI_STATUS FormPackage::CheckOpcodes() {
  ByteReader in(bytes_, Malformed);
  TRY(in.Skip(sizeof(EFI_HII_PACKAGE_HEADER)));
  size_t depth = 0;
  size_t formDepth = 0;  // 0 outside a form.
  do {
    const size_t at = in.Position();
    const IfrOpcode* op = TRY(TakeOpcode(in));
    if (Is(op, IfrOp::FormSet) != (depth == 0)) return Malformed;
    if (Is(op, IfrOp::End)) {
      if (depth-- == formDepth) formDepth = 0;
      continue;
    }
    starts_[at / 8] |= 1 << at % 8;
    depth += op->Scope;
    if (IsForm(op)) {
      if (formDepth != 0) return Malformed;
      formDepth = depth;
      TRY(forms_.Append(op));
    }
  } while (depth > 0);
  return EFI_SUCCESS;
}

void FormPackage::ReadFormSetClass() {
  for (const IfrOpcode* op : ScopeWalk(FormSet())) {
    if (!Is(op, IfrOp::Guid)) continue;
    const auto extension = ReadOpcode<EFI_IFR_GUID_EXTENSION>(op);
    if (extension.ExtendOpCode == IfrExtension::Class) class_ = extension.Value;
    if (extension.ExtendOpCode == IfrExtension::SubClass) {
      subClass_ = extension.Value;
      return;
    }
  }
}

const IfrOpcode* FormPackage::FormSet() const { return OpcodeAt(sizeof(EFI_HII_PACKAGE_HEADER)); }

bool FormPackage::HasForm(EFI_FORM_ID id) const {
  for (const IfrOpcode* form : forms_) {
    if (FormIdOf(form) == id) return true;
  }
  return false;
}

const IfrOpcode* FormPackage::OpcodeAt(uint64_t offset) const {
  if (offset >= size() || (starts_[offset / 8] & 1 << offset % 8) == 0) return nullptr;
  return reinterpret_cast<const IfrOpcode*>(bytes_.data() + offset);
}

Result<FormPackage> GetFormPackage(EFI_HII_HANDLE handle) {
  // To the database a null handle means every package list.
  if (handle == nullptr) return EFI_NOT_FOUND;
  const Buffer list = TRY(ExportPackageList(handle));
  ByteReader in(list, EFI_NOT_FOUND);
  TRY(in.Skip(sizeof(EFI_HII_PACKAGE_LIST_HEADER)));
  for (;;) {
    const auto header = TRY(in.Peek<EFI_HII_PACKAGE_HEADER>());
    if (header.Type == EFI_HII_PACKAGE_FORMS) return FormPackage::From(in.Rest());
    if (header.Type == EFI_HII_PACKAGE_END || header.Length < sizeof(header)) return EFI_NOT_FOUND;
    TRY(in.Skip(header.Length));
  }
}

}  // namespace foyer
