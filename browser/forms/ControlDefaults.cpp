#include "browser/forms/ControlDefaults.h"

#include "browser/forms/PageLookup.h"
#include "browser/forms/Question.h"
#include "browser/ifr/Expression.h"
#include "browser/security/Passwords.h"
#include "core/lib/HiiString.h"

namespace foyer {
namespace {

bool HoldsText(const ControlRecord& control) {
  return Is(control.Opcode, IfrOp::String) || Is(control.Opcode, IfrOp::Password);
}

/// The whole field, so that nothing of a longer text remains.
Result<Buffer> TextAsField(const ControlRecord& control, std::u16string_view text) {
  if (IsEncodedPassword(control) && Is(control.Opcode, IfrOp::Password)) return EFI_UNSUPPORTED;
  Buffer bytes = TRY(Buffer::WithSize(GetStorageWidth(control)));
  CopyBytes(bytes, ContentBytes(text));
  return bytes;
}

/// No wider than the default, nor than the field.
Result<Buffer> DefaultAsField(const ControlRecord& control, ByteSpan value) {
  if (!HoldsText(control)) return Buffer::Copy(value.first(std::min<size_t>(value.size(), GetStorageWidth(control))));
  const auto token = static_cast<EFI_STRING_ID>(NumberFromBytes(value));
  return TextAsField(control, token != 0 ? HiiGetString(control.HiiHandle, token) : String());
}

const IfrOpcode* FindDefaultExpression(const IfrOpcode* question) {
  for (const IfrOpcode* op : ScopeWalk(question)) {
    if (Is(op, IfrOp::Default) && op->Scope) return NextOpcode(op);
  }
  return nullptr;
}

Result<Buffer> EvaluateDefaultValue(const ControlRecord& control) {
  if (control.Opcode == nullptr) return EFI_NOT_FOUND;
  const ExpressionResult result = TRY(EvaluateExpression(control, FindDefaultExpression(control.Opcode)));
  if (HoldsText(control) && result.Value.IsString()) return TextAsField(control, result.Text);
  if (HoldsText(control) || !result.Value.IsScalar()) return EFI_UNSUPPORTED;
  Buffer bytes = TRY(Buffer::WithSize(GetStorageWidth(control)));
  CopyBytes(bytes, BytesOf(result.Value.Number));
  return bytes;
}

EFI_STATUS SetControlDefault(const ControlRecord& control, ByteSpan value) {
  return SetCachedField(control.VariableIndex, GetQuestionVarOffset(control), TRY(DefaultAsField(control, value)));
}

}  // namespace

EFI_STATUS WriteControlDefault(VariableCache& cache, const ControlRecord& control, ByteSpan value) {
  return cache.WriteField(control.VariableIndex, GetQuestionVarOffset(control), TRY(DefaultAsField(control, value)));
}

EFI_STATUS LoadExpressionDefault(const ControlRecord& control, bool asStandard) {
  const Buffer value = TRY(EvaluateDefaultValue(control));
  const uint16_t offset = GetQuestionVarOffset(control);
  TRY(SetCachedField(control.VariableIndex, offset, value));
  return asStandard ? gStandardDefaultsCache.WriteField(control.VariableIndex, offset, value) : EFI_SUCCESS;
}

EFI_STATUS LoadDefaultStore(const ControlRecord& button, uint16_t store) {
  // A page's defaults change rows that setup greys or hides from a user, so only full access loads them, as with F9.
  if (!HasFullAccess()) return EFI_ACCESS_DENIED;
  const PageRecord* page = GetPageRecord(button.PageId);
  if (!IsLive(page)) return EFI_UNSUPPORTED;
  EFI_STATUS status = EFI_SUCCESS;
  for (const ControlRecord* control : page->Controls) {
    if (GetStorageWidth(*control) == 0) continue;
    for (size_t n = 0; n < control->ExtraDefaultCount; ++n) {
      if (control->ExtraDefaultStore(n) == store) status = SetControlDefault(*control, control->ExtraDefault(n));
    }
    if (Has(control->Flags, ControlFlags::ExpressionDefault)) {
      status = LoadExpressionDefault(*control, store == EFI_HII_DEFAULT_CLASS_MANUFACTURING);
    }
  }
  return status;
}

}  // namespace foyer
