#include "browser/forms/ControlParser.h"

#include "browser/forms/Question.h"
#include "browser/ifr/IfrValue.h"

namespace foyer {
namespace {

constexpr EFI_GUID CheckboxGuidOpcodeGuid = "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid;
constexpr EFI_DEFAULT_ID FailSafeStore = 0x20;

/// A refresh rate of one second.
constexpr unsigned RefreshRateUnit = 5;

/// Collects a question's defaults, which all have one width in its record.
class Defaults {
 public:
  explicit Defaults(const IfrOpcode* question) : question_(question) {
    if (!Is(question, IfrOp::Checkbox)) return;
    static constexpr uint8_t Checked[] = {1};
    const uint8_t flags = ReadOpcode<EFI_IFR_CHECKBOX>(question).Flags;
    if (flags & EFI_IFR_CHECKBOX_DEFAULT) standard_ = Note(Checked);
    if (flags & EFI_IFR_CHECKBOX_DEFAULT_MFG) failSafe_ = Note(Checked);
  }

  void AddOption(const IfrOpcode* op) {
    // One entry of an ordered list is no order.
    if (Is(question_, IfrOp::OrderedList)) return;
    const auto option = ReadOpcode<EFI_IFR_ONE_OF_OPTION>(op);
    const ByteSpan value = OpcodeTail<EFI_IFR_ONE_OF_OPTION>(op).first(IfrTypeWidth(option.Type));
    if (option.Flags & EFI_IFR_OPTION_DEFAULT) standard_ = Note(value);
    if (option.Flags & EFI_IFR_OPTION_DEFAULT_MFG) failSafe_ = Note(value);
  }

  EFI_STATUS AddDefault(const IfrOpcode* op) {
    const ByteSpan value = Note(ConstantOf(op));
    hasExpression_ |= value.empty() && op->Scope;
    const EFI_DEFAULT_ID store = ReadOpcode<EFI_IFR_DEFAULT>(op).DefaultId;
    if (store == EFI_HII_DEFAULT_CLASS_STANDARD) standard_ = value;
    if (store == FailSafeStore) failSafe_ = value;
    // The record counts them in one byte; more would misplace every default after them.
    return extras_.size() < UINT8_MAX ? extras_.Append({store, value}) : EFI_SUCCESS;
  }

  Result<Buffer> Pack(ControlRecord& control) const {
    const size_t width = Width();
    control.DefaultWidth = control.DefaultWidthCopy = width;
    control.ExtraDefaultCount = extras_.size();
    if (hasExpression_) control.Flags = control.Flags | ControlFlags::ExpressionDefault;

    Buffer bytes = TRY(Buffer::WithSize(control.Size() - sizeof(control)));
    MutableByteSpan rest = bytes;
    const auto put = [&rest](ByteSpan value, size_t size) {
      CopyBytes(std::exchange(rest, rest.subspan(size)).first(size), value);
    };
    put(failSafe_, width);
    put(standard_, width);
    for (const Extra& extra : extras_) {
      put(BytesOf(extra.Store), sizeof(extra.Store));
      put(extra.Value, width);
    }
    return bytes;
  }

 private:
  struct Extra {
    EFI_DEFAULT_ID Store;
    ByteSpan Value;
  };

  /// Empty for an expression that is more than one number.
  static ByteSpan ConstantOf(const IfrOpcode* op) {
    const EFI_IFR_TYPE type = ReadOpcode<EFI_IFR_DEFAULT>(op).Type;
    const ByteSpan value = OpcodeTail<EFI_IFR_DEFAULT>(op);
    if (op->Scope && (type == EFI_IFR_TYPE_OTHER || type > EFI_IFR_TYPE_BUFFER || value.empty())) {
      const IfrOpcode* expression = NextOpcode(op);
      if (!Is(expression, IfrOp::Value) || !expression->Scope) return {};
      const IfrOpcode* first = NextOpcode(expression);
      return NumberConstant(first) && Is(SkipScope(first), IfrOp::End) && !first->Scope ? OpcodeTail<IfrOpcode>(first)
                                                                                        : ByteSpan();
    }
    if (type == EFI_IFR_TYPE_BUFFER) return value;
    return value.first(std::min(value.size(), type == EFI_IFR_TYPE_REF ? sizeof(EFI_HII_REF) : IfrTypeWidth(type)));
  }

  ByteSpan Note(ByteSpan value) {
    any_ = true;
    widest_ = std::max(widest_, value.size());
    return value;
  }

  /// A text's default is a token, and a goto has no storage: there the defaults themselves say how wide they are.
  size_t Width() const {
    const bool isText = Is(question_, IfrOp::String) || Is(question_, IfrOp::Password);
    const size_t storage = any_ && !isText ? GetStorageWidth(question_) : 0;
    return storage != 0 ? storage : widest_;
  }

  const IfrOpcode* question_;
  ByteSpan standard_;
  ByteSpan failSafe_;
  Vector<Extra> extras_;
  size_t widest_ = 0;
  bool any_ = false;
  bool hasExpression_ = false;
};

void Set(ControlRecord& control, ControlFlags flag) { control.Flags = control.Flags | flag; }

void ReadQuestionHeader(ControlRecord& control) {
  const IfrOpcode* op = control.Opcode;
  const EFI_IFR_QUESTION_HEADER header = ReadOpcode<EFI_IFR_QUESTION>(op).Question;
  control.QuestionId = header.QuestionId;
  if (header.Flags & EFI_IFR_FLAG_READ_ONLY) Set(control, ControlFlags::ReadOnly);
  if (header.Flags & EFI_IFR_FLAG_CALLBACK) Set(control, ControlFlags::Interactive);
  if (header.Flags & EFI_IFR_FLAG_RESET_REQUIRED) Set(control, ControlFlags::ResetRequired);

  if (Is(op, IfrOp::Action) && GetSuppressIfValue(control) == PolledActionMark) control.SetRefreshRate(1);
  if ((Is(op, IfrOp::Date) || Is(op, IfrOp::Time)) &&
      (ReadOpcode<EFI_IFR_DATE>(op).Flags & EFI_QF_STORAGE) == EFI_QF_STORAGE_TIME) {
    control.SetRefreshRate(RefreshRateUnit);
  }
}

void ReadHead(ControlRecord& control) {
  const IfrOpcode* op = control.Opcode;
  if (IsQuestion(op) || Is(op, IfrOp::ResetButton) || Is(op, IfrOp::Text) || Is(op, IfrOp::Subtitle)) {
    const auto statement = ReadOpcode<EFI_IFR_STATEMENT>(op);
    control.PromptToken = statement.Prompt;
    control.HelpToken = Is(op, IfrOp::Subtitle) ? 0 : statement.Help;
  }
  // Only a question has a header with flags: the same byte of a text, a subtitle or a reset button is another opcode's.
  if (IsQuestion(op)) ReadQuestionHeader(control);
  if (Is(op, IfrOp::ResetButton)) control.QuestionId = ReadOpcode<EFI_IFR_RESET_BUTTON>(op).DefaultId;
  if (Is(op, IfrOp::Rule)) control.QuestionId = ReadOpcode<EFI_IFR_RULE>(op).RuleId;
}

EFI_STATUS ReadInnerOpcode(ControlRecord& control, Defaults& defaults, const IfrOpcode* op) {
  switch (op->OpCode) {
    case IfrOp::OneOfOption: defaults.AddOption(op); break;
    case IfrOp::Default: return defaults.AddDefault(op);
    case IfrOp::Locked: Set(control, ControlFlags::ReadOnly); break;
    case IfrOp::RefreshId: Set(control, ControlFlags::RefreshEvent); break;
    case IfrOp::Refresh:
      control.SetRefreshRate(
          std::min<unsigned>(ReadOpcode<EFI_IFR_REFRESH>(op).RefreshInterval * RefreshRateUnit, UINT8_MAX));
      break;
    case IfrOp::VarStoreDevice:
      if (control.DevicePathToken == 0) control.DevicePathToken = ReadOpcode<EFI_IFR_VARSTORE_DEVICE>(op).DevicePath;
      break;
    default: break;
  }
  return EFI_SUCCESS;
}

}  // namespace

std::optional<ControlType> ControlTypeOf(const IfrOpcode* op) {
  switch (op->OpCode) {
    case IfrOp::Subtitle: return ControlType::Subtitle;
    case IfrOp::Text: return ControlType::Text;
    case IfrOp::OneOf:
    case IfrOp::Checkbox: return ControlType::OneOf;
    case IfrOp::Numeric: return ControlType::Numeric;
    case IfrOp::Password: return ControlType::Password;
    case IfrOp::Action: return ControlType::Action;
    case IfrOp::ResetButton: return ControlType::ResetButton;
    case IfrOp::Ref: return ControlType::Goto;
    case IfrOp::NoSubmitIf: return ControlType::NoSubmit;
    case IfrOp::InconsistentIf: return ControlType::Inconsistent;
    case IfrOp::Rule: return ControlType::Rule;
    case IfrOp::Date: return ControlType::Date;
    case IfrOp::Time: return ControlType::Time;
    case IfrOp::String: return ControlType::String;
    case IfrOp::OrderedList: return ControlType::OrderedList;
    case IfrOp::Locked:
    case IfrOp::ModalTag: return ControlType::None;
    default: return {};
  }
}

Result<Buffer> ParseQuestionOpcode(ControlRecord& control) {
  ReadHead(control);
  // What stands inside a subtitle are controls of their own.
  if (control.Opcode == nullptr || control.Type == ControlType::None || control.Type == ControlType::Subtitle) {
    return Buffer();
  }
  Defaults defaults(control.Opcode);
  for (const IfrOpcode* op : ScopeWalk(control.Opcode)) TRY(ReadInnerOpcode(control, defaults, op));
  return defaults.Pack(control);
}

ControlType GetCheckboxControlType(const IfrOpcode* checkbox) {
  for (const IfrOpcode* op : ScopeWalk(checkbox)) {
    if (Is(op, IfrOp::Guid) && ReadOpcode<EFI_IFR_GUID>(op).Guid == CheckboxGuidOpcodeGuid)
      return ControlType::GuidCheckbox;
  }
  return ControlType::Checkbox;
}

}  // namespace foyer
