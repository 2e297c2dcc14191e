#include "board/userdefaults/ProfileSet.h"

#include <optional>

#include "browser/data/Caches.h"
#include "browser/data/SetupLists.h"
#include "browser/forms/Callbacks.h"
#include "browser/forms/PageLookup.h"
#include "browser/forms/Question.h"
#include "browser/setup/FormBrowser.h"
#include "browser/setup/Saving.h"
#include "core/lib/ByteReader.h"
#include "platform/SetupVariable.h"

namespace foyer {
namespace {

struct ProfileVariable {
  const EFI_GUID& Vendor;
  std::u16string_view Name;
};

constexpr EFI_GUID SerialPortVariableGuid = "560BF58A-1E0D-4D7E-953F-2980A261E031"_guid;

/// In the order in which a set holds them.
constexpr ProfileVariable ProfileVariables[] = {
    {SetupVariableGuid, u"Setup"},
    {SetupVariableGuid, u"UsbSupport"},
    {BrowserSettingsVariableGuid, BrowserSettingsVariableName},
    {SetupVariableGuid, u"IntelSetup"},
    {SerialPortVariableGuid, u"PNP0501_0_NV"},
};

/// The variable's index in the browser's list; none when the browser does not know it.
std::optional<uint32_t> FindCachedVariable(const ProfileVariable& wanted) {
  for (uint32_t index = 0; index < VariableCount(); ++index) {
    const VariableRecord& variable = *GetVariableRecord(index);
    if (variable.VendorGuid == wanted.Vendor && FieldText(variable.Name) == wanted.Name) return index;
  }
  return {};
}

/// How many of the variable's first bytes are passwords, which a profile neither carries nor replaces.
size_t PasswordBytes(const ProfileVariable& variable, size_t size) {
  return &variable.Vendor == &BrowserSettingsVariableGuid ? std::min(size, BrowserPasswordsSize) : 0;
}

struct PendingValue {
  uint32_t Index;
  /// Of the new value; the bytes before it stay as they are.
  size_t From;
  ByteSpan Value;
};

/// Every variable's new value, once all of them fit: a set that does not fit whole changes nothing, rather than
/// leave part of an old profile among the current settings.
Result<Vector<PendingValue>> ReadProfileSet(ByteSpan packed) {
  ByteReader in(packed, EFI_COMPROMISED_DATA);
  Vector<PendingValue> values;
  for (const ProfileVariable& variable : ProfileVariables) {
    const auto index = FindCachedVariable(variable);
    if (!index) continue;
    const uint32_t size = TRY(in.Read<uint32_t>());
    if (size != gValueCache.Entry(*index).size()) return EFI_COMPROMISED_DATA;
    const ByteSpan value = TRY(in.Take(size));
    const size_t from = PasswordBytes(variable, size);
    TRY(values.Append({*index, from, value.subspan(from)}));
  }
  return values;
}

uint16_t StorageWidth(const ControlRecord& control) {
  return control.Type == ControlType::OrderedList ? control.DefaultWidth : GetQuestionWidth(control.Opcode);
}

/// The bytes of the restored variables before the restore, in the order of the new values.
Result<Vector<Buffer>> CopyCurrentValues(std::span<const PendingValue> values) {
  Vector<Buffer> copies;
  for (const PendingValue& value : values) TRY(copies.Append(TRY(Buffer::Copy(gValueCache.Entry(value.Index)))));
  return copies;
}

/// Whether the restore changed the control's value.
bool Changed(const ControlRecord& control, std::span<const PendingValue> values, std::span<const Buffer> before) {
  const QuestionField field = GetQuestionField(control);
  for (size_t row = 0; row < values.size(); ++row) {
    if (values[row].Index != field.Variable) continue;
    const ByteSpan now = gValueCache.Entry(field.Variable);
    const size_t width = StorageWidth(control);
    if (field.Offset + width > now.size()) return false;
    return !SameBytes(now.subspan(field.Offset, width), ByteSpan(before[row]).subspan(field.Offset, width));
  }
  return false;
}

/// Lets every driver see the values that changed; drivers check what they are told has changed, and some stop to
/// complain about a value of their own. They may read the pending values meanwhile, but not change them: what the
/// profile holds is what is restored.
void CallBackChangedQuestions(std::span<const PendingValue> values, std::span<const Buffer> before) {
  const ScopedValue readOnly(gBrowserCallbackWritable, false);
  for (size_t index = 0; index < PageCount(); ++index) {
    const PageRecord* page = GetPageRecord(index);
    if (!IsLive(page)) continue;
    for (const ControlRecord* control : page->Controls) {
      if (control->Opcode == nullptr || !Has(control->Flags, ControlFlags::Interactive)) continue;
      if (StorageWidth(*control) != 0 && Changed(*control, values, before)) {
        InvokeControlCallback(*control, EFI_BROWSER_ACTION_CHANGED);
      }
    }
  }
}

}  // namespace

Result<Buffer> PackUserDefaultData() {
  Buffer packed;
  for (const ProfileVariable& variable : ProfileVariables) {
    const auto index = FindCachedVariable(variable);
    if (!index) continue;
    const ByteSpan value = gValueCache.Entry(*index);
    const size_t blank = PasswordBytes(variable, value.size());
    TRY(packed.AppendAll(BytesOf(static_cast<uint32_t>(value.size()))));
    TRY(packed.Resize(packed.size() + blank));
    TRY(packed.AppendAll(value.subspan(blank)));
  }
  return packed;
}

EFI_STATUS RestoreUserDefaultData(ByteSpan packed) {
  const Vector<PendingValue> values = TRY(ReadProfileSet(packed));
  const Vector<Buffer> before = TRY(CopyCurrentValues(values));
  gResetAtExit = true;
  // The sizes are known to fit, so no copy can fail halfway.
  for (const PendingValue& value : values) CopyBytes(gValueCache.Entry(value.Index).subspan(value.From), value.Value);
  CallBackChangedQuestions(values, before);
  return EFI_SUCCESS;
}

}  // namespace foyer
