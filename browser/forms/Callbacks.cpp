#include "browser/forms/Callbacks.h"

#include "browser/data/Caches.h"
#include "browser/forms/ConfigRouting.h"
#include "browser/forms/PageLookup.h"
#include "browser/forms/QuestionValues.h"
#include "browser/security/Passwords.h"
#include "browser/special/ExitActions.h"
#include "core/lib/ByteReader.h"
#include "core/lib/HiiString.h"

namespace foyer {
namespace {

/// What a control leaves for the callback that follows its change. Either part may be a password.
struct PendingChange {
  QuestionField SnapshotField{};
  Buffer Snapshot;
  String Password;

  void DropSnapshot() {
    Wipe(Snapshot);
    Snapshot.Reset();
  }

  void Drop() {
    DropSnapshot();
    Password.WipeAndFree();
  }
};

struct SpareToken {
  EFI_HII_HANDLE Handle;
  EFI_STRING_ID Token;
};

constinit PendingChange gPendingChange;
/// Tokens are never freed, so those that have carried a text to a driver are kept, empty, for the next time.
constinit Vector<SpareToken> gSpareTokens;

Result<EFI_STRING_ID> BorrowToken(EFI_HII_HANDLE handle, const String& text) {
  EFI_STRING_ID token = 0;
  for (size_t i = 0; i < gSpareTokens.size() && token == 0; ++i) {
    if (gSpareTokens[i].Handle != handle) continue;
    token = gSpareTokens[i].Token;
    gSpareTokens.Erase(i);
  }
  token = SetHiiStringAllLanguages(handle, token, text.CStr());
  if (token == NoString) return EFI_OUT_OF_RESOURCES;
  return token;
}

void ReturnToken(EFI_HII_HANDLE handle, EFI_STRING_ID token) {
  if (SetHiiStringAllLanguages(handle, token, u"") == token) (void)gSpareTokens.Append({handle, token});
}

EFI_STATUS CallConfigAccessCallback(const ControlRecord& control, EFI_BROWSER_ACTION action, uint8_t type,
                                    EFI_IFR_TYPE_VALUE* value) {
  const auto* driver = TRY(FindConfigAccess(control.HiiHandle));
  EFI_BROWSER_ACTION_REQUEST request = EFI_BROWSER_ACTION_REQUEST_NONE;
  {
    const DriverCall call(control.HiiHandle, control.VariableIndex);
    TRY(driver->Callback(driver, action, control.QuestionId, type, value, &request));
  }
  return request != EFI_BROWSER_ACTION_REQUEST_NONE ? HandleSaveExitCommand(request) : EFI_SUCCESS;
}

bool IsControlAction(EFI_BROWSER_ACTION action) {
  return (action >= EFI_BROWSER_ACTION_CHANGED && action <= EFI_BROWSER_ACTION_FORM_CLOSE) ||
         action == EFI_BROWSER_ACTION_DEFAULT_STANDARD || action == EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING;
}

uint8_t ValueTypeOf(const IfrOpcode* question, uint8_t numericType) {
  switch (question->OpCode) {
    case IfrOp::OneOf: return ReadOpcode<EFI_IFR_ONE_OF>(question).Flags & EFI_IFR_NUMERIC_SIZE;
    case IfrOp::Checkbox: return EFI_IFR_TYPE_BOOLEAN;
    case IfrOp::Numeric: return numericType;
    case IfrOp::Date: return EFI_IFR_TYPE_DATE;
    case IfrOp::Time: return EFI_IFR_TYPE_TIME;
    case IfrOp::OrderedList: return EFI_IFR_TYPE_BUFFER;
    case IfrOp::Action: return EFI_IFR_TYPE_ACTION;
    case IfrOp::Ref: return EFI_IFR_TYPE_REF;
    default: return EFI_IFR_TYPE_STRING;
  }
}

/// A question's value on its way to the driver and back. It works on a copy of the control and reads the opcode only
/// at the start, since the driver's request can have the screen rebuilt.
class ValueExchange {
 public:
  ValueExchange(const ControlRecord& control, uint8_t numericType)
      : control_(control),
        field_(GetQuestionField(control)),
        kind_(control.Opcode->OpCode),
        type_(ValueTypeOf(control.Opcode, numericType)) {}

  ValueExchange(const ValueExchange&) = delete;
  ValueExchange& operator=(const ValueExchange&) = delete;

  ~ValueExchange() {
    if (token_ != 0) ReturnToken(control_.HiiHandle, token_);
    text_.WipeAndFree();
    Wipe(cached_);
  }

  /// Takes the new value, and then puts the old one back into the cache.
  EFI_STATUS Load(PendingChange& change) {
    cached_ = TRY(Buffer::WithSize(field_.Width));
    // A question that cannot be read is passed as zeros.
    GetCachedField(field_.Variable, field_.Offset, cached_);
    if (!change.Snapshot.empty() && change.SnapshotField == field_) {
      SetCachedField(field_.Variable, field_.Offset, change.Snapshot);
    }

    record_ = TRY(Buffer::WithSize(std::max<size_t>(sizeof(EFI_IFR_TYPE_VALUE), field_.Width)));
    if (IsText()) return LoadText(change.Password);
    CopyBytes(record_, cached_);
    if (kind_ == IfrOp::Action) Value().string = ReadOpcode<EFI_IFR_ACTION>(control_.Opcode).QuestionConfig;
    return EFI_SUCCESS;
  }

  EFI_STATUS Call(EFI_BROWSER_ACTION action) { return CallConfigAccessCallback(control_, action, type_, &Value()); }

  void StoreAnswer() {
    if (field_.Width == 0) return;
    if (!IsText()) {
      SetCachedField(field_.Variable, field_.Offset, record_.Span().first(field_.Width));
    } else if (Result<Buffer> bytes = AnsweredText()) {
      SetCachedField(field_.Variable, field_.Offset, *bytes);
      Wipe(*bytes);
    }
  }

 private:
  bool IsText() const { return kind_ == IfrOp::String || kind_ == IfrOp::Password; }
  EFI_IFR_TYPE_VALUE& Value() { return *reinterpret_cast<EFI_IFR_TYPE_VALUE*>(record_.data()); }

  EFI_STATUS LoadText(String& typedPassword) {
    typed_ = kind_ == IfrOp::Password && !typedPassword.IsNull();
    text_ = typed_ ? std::move(typedPassword) : TRY(Ucs2FromBytes(cached_));
    token_ = TRY(BorrowToken(control_.HiiHandle, text_));
    Value().string = token_;
    return EFI_SUCCESS;
  }

  /// In its stored form. What came from the cache is in that form already, and must not be encoded again.
  Result<Buffer> AnsweredText() {
    String answer = HiiGetString(control_.HiiHandle, Value().string);
    const Finally wipe([&] { answer.WipeAndFree(); });
    const std::u16string_view text = answer.IsNull() ? text_.View() : answer.View();
    if (!typed_ && text == text_.View()) return Buffer::Copy(cached_);
    if (kind_ == IfrOp::Password && IsEncodedPassword(control_)) return EncodePassword(text, field_.Width);

    Buffer bytes = TRY(Buffer::WithSize(field_.Width));
    CopyBytes(bytes, ContentBytes(text));
    return bytes;
  }

  const ControlRecord control_;
  const QuestionField field_;
  const IfrOp kind_;
  const uint8_t type_;
  Buffer cached_;
  Buffer record_;  ///< An EFI_IFR_TYPE_VALUE, or the longer value of an ordered list.
  String text_;
  EFI_STRING_ID token_ = 0;
  bool typed_ = false;
};

}  // namespace

constinit bool gInCallbackSweep = false;
constinit bool gInDriverCallback = false;
constinit EFI_HII_HANDLE gCallbackHiiHandle = nullptr;
constinit uint32_t gCallbackVariableIndex = NoVariable;
constinit bool gCallbackExitHandled = false;

void SnapshotControlValue(const ControlRecord* control) {
  gPendingChange.DropSnapshot();
  if (control == nullptr || !Has(control->Flags, ControlFlags::Interactive)) return;
  gPendingChange.SnapshotField = GetQuestionField(*control);
  gPendingChange.Snapshot = GetControlBytes(*control).ValueOr();
}

EFI_STATUS SetPendingPassword(std::u16string_view text) {
  gPendingChange.Password.WipeAndFree();
  gPendingChange.Password = TRY(String::Copy(text));
  return EFI_SUCCESS;
}

EFI_STATUS InvokeControlCallback(const ControlRecord& control, EFI_BROWSER_ACTION action, uint8_t numericType) {
  PendingChange change = std::move(gPendingChange);
  const Finally wipe([&] { change.Drop(); });
  if (!IsControlAction(action)) return EFI_UNSUPPORTED;
  if (control.HiiHandle == OwnStringsHandle() || !IsQuestion(control.Opcode)) return EFI_SUCCESS;

  const ScopedValue exitHandled(gCallbackExitHandled, false);
  if (action == EFI_BROWSER_ACTION_FORM_OPEN) {
    EFI_IFR_TYPE_VALUE none{};
    return CallConfigAccessCallback(control, action, EFI_IFR_TYPE_UNDEFINED, &none);
  }

  const bool isGoto = control.Type == ControlType::Goto || Is(control.Opcode, IfrOp::Ref);
  const bool changed = action == EFI_BROWSER_ACTION_CHANGED;
  ValueExchange value(control, numericType);
  TRY(value.Load(change));
  TRY(value.Call(changed ? EFI_BROWSER_ACTION_CHANGING : action));
  if (isGoto) return EFI_SUCCESS;
  if (!gCallbackExitHandled) value.StoreAnswer();
  if (changed) value.Call(EFI_BROWSER_ACTION_CHANGED);
  return EFI_SUCCESS;
}

EFI_STATUS InvokeActionCallback(const ControlRecord& control) {
  EFI_IFR_TYPE_VALUE value{};
  if (Is(control.Opcode, IfrOp::Action)) value.string = ReadOpcode<EFI_IFR_ACTION>(control.Opcode).QuestionConfig;
  return CallConfigAccessCallback(control, EFI_BROWSER_ACTION_CHANGING, EFI_IFR_TYPE_ACTION, &value);
}

void CallbackAllControls(EFI_BROWSER_ACTION action) {
  const ScopedValue sweep(gInCallbackSweep, true);
  gPendingChange.Drop();
  for (size_t index = 0; index < PageCount(); ++index) {
    const PageRecord* page = GetPageRecord(index);
    if (!IsLive(page)) continue;
    for (const ControlRecord* control : page->Controls) {
      if (Has(control->Flags, ControlFlags::Interactive)) InvokeControlCallback(*control, action);
    }
  }
}

void NotifyDriverValueChanged(EFI_HII_HANDLE handle, EFI_QUESTION_ID id, uint64_t value) {
  const auto* driver = FindConfigAccess(handle).ValueOr(nullptr);
  if (driver == nullptr) return;
  EFI_IFR_TYPE_VALUE record{};
  record.u64 = value;
  EFI_BROWSER_ACTION_REQUEST ignored = EFI_BROWSER_ACTION_REQUEST_NONE;
  const DriverCall call(handle, NoVariable);
  driver->Callback(driver, EFI_BROWSER_ACTION_CHANGED, id, EFI_IFR_TYPE_NUM_SIZE_64, &record, &ignored);
}

void ForgetCallbackState() {
  gPendingChange.Drop();
  gSpareTokens.Reset();
}

}  // namespace foyer
