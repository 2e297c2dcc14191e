// The stores and items of the forms language.
#include <bit>

#include "tools/forms/Forms.h"

namespace foyer::tools {
namespace {

EFI_IFR_TYPE NumberType(size_t width) { return EFI_IFR_TYPE(std::countr_zero(width)); }

Bytes FieldOperands(const Field& field) { return Pack(field.Store, field.Offset, NumberType(field.Width)); }

}  // namespace

Expression Get(const Field& field) { return Op(IfrOp::Get, {}, FieldOperands(field)); }

Expression Set(const Field& field, const Expression& value) { return Op(IfrOp::Set, {value}, FieldOperands(field)); }

Field VarStore::At(size_t offset, size_t width) const { return {Id(), static_cast<uint16_t>(offset), width}; }

Field VarStore::Named(const Text& name, size_t width) const { return {Id(), set_->Token(name), width}; }

EFI_VARSTORE_ID VarStore::Id() const {
  if (node_->Is(IfrOp::VarStore)) return node_->As<EFI_IFR_VARSTORE>().VarStoreId;
  return node_->As<EFI_IFR_VARSTORE_NAME_VALUE>().VarStoreId;
}

VarStore VarStore::Id(EFI_VARSTORE_ID id) const {
  if (node_->Is(IfrOp::VarStore)) {
    node_->As<EFI_IFR_VARSTORE>().VarStoreId = id;
  } else {
    node_->As<EFI_IFR_VARSTORE_NAME_VALUE>().VarStoreId = id;
  }
  return *this;
}

VarStore VarStore::Storage(VariableFlags flags) const {
  node_->Storage = flags;
  return *this;
}

VarStore VarStore::Initial(Bytes value) const {
  node_->Initial = std::move(value);
  return *this;
}

EFI_QUESTION_ID Item::Id() const { return node_->As<EFI_IFR_QUESTION>().Question.QuestionId; }

Item Item::Id(Number id) const {
  node_->As<EFI_IFR_QUESTION>().Question.QuestionId = id.Value;
  return *this;
}

Item Item::Help(const Text& help) const {
  node_->As<EFI_IFR_STATEMENT>().Help = set_->Token(help);
  return *this;
}

Item Item::QuestionFlag(uint8_t flag) const {
  node_->As<EFI_IFR_QUESTION>().Question.Flags |= flag;
  return *this;
}

Item Item::Interactive() const { return QuestionFlag(EFI_IFR_FLAG_CALLBACK); }
Item Item::ResetRequired() const { return QuestionFlag(EFI_IFR_FLAG_RESET_REQUIRED); }
Item Item::ReadOnly() const { return QuestionFlag(EFI_IFR_FLAG_READ_ONLY); }

Item Item::Access(ControlAccess access) const {
  node_->Access = access;
  return *this;
}

Item Item::Range(Number minimum, Number maximum, Number step) const {
  node_->Code.resize(sizeof(EFI_IFR_NUMERIC));
  for (const Number limit : {minimum, maximum, step}) PutBytes(node_->Code, PackNumber(limit.Value, node_->Width));
  return *this;
}

Item Item::Display(uint8_t format) const {
  node_->As<EFI_IFR_NUMERIC>().Flags &= ~EFI_IFR_DISPLAY;
  return Flags(format);
}

Item Item::Flags(uint8_t flags) const {
  node_->As<EFI_IFR_FLAGGED_QUESTION>().Flags |= flags;
  return *this;
}

Item Item::Length(size_t minimum, size_t maximum) const {
  const auto set = [&](auto& question) {
    question.MinSize = minimum;
    question.MaxSize = maximum;
  };
  node_->Is(IfrOp::Password) ? set(node_->As<EFI_IFR_PASSWORD>()) : set(node_->As<EFI_IFR_STRING>());
  return *this;
}

void Item::AddOption(Node& parent, const Text& text, Number value, uint8_t flags) const {
  size_t width = node_->Width;
  if (node_->Is(IfrOp::OrderedList)) width /= node_->As<EFI_IFR_ORDERED_LIST>().MaxContainers;
  Bytes operands = Pack(set_->Token(text), flags, NumberType(width));
  PutBytes(operands, PackNumber(value.Value, width));
  parent.Add(IfrOp::OneOfOption, operands);
}

Item Item::Option(const Text& text, Number value, uint8_t flags) const {
  AddOption(*node_, text, value, flags);
  return *this;
}

Item Item::Options(const std::vector<Text>& texts, Number first) const {
  for (const Text& text : texts) Option(text, first.Value++);
  return *this;
}

Item Item::OptionUnless(const Expression& suppressed, const Text& text, Number value) const {
  Node& condition = node_->Add(IfrOp::SuppressIf);
  condition.AddRaw(suppressed.Code);
  AddOption(condition, text, value, 0);
  return *this;
}

Item Item::Default(Number value, EFI_DEFAULT_ID store) const {
  const EFI_IFR_TYPE type = node_->Is(IfrOp::Checkbox) ? EFI_IFR_TYPE_BOOLEAN : NumberType(node_->Width);
  return DefaultBytes(type, PackNumber(value.Value, node_->Width), store);
}

Item Item::DefaultBytes(EFI_IFR_TYPE type, const Bytes& value, EFI_DEFAULT_ID store) const {
  Bytes operands = Pack(store, type);
  PutBytes(operands, value);
  return With(IfrOp::Default, operands);
}

Item Item::DefaultFrom(const Expression& value, EFI_DEFAULT_ID store) const {
  node_->Add(IfrOp::Default, Pack(store, EFI_IFR_TYPE_OTHER)).Add(IfrOp::Value).AddRaw(value.Code);
  return *this;
}

Item Item::Check(IfrOp op, const Expression& condition, const Text& error) const {
  node_->Add(op, Pack(set_->Token(error))).AddRaw(condition.Code);
  return *this;
}

Item Item::InconsistentIf(const Expression& condition, const Text& error) const {
  return Check(IfrOp::InconsistentIf, condition, error);
}

Item Item::NoSubmitIf(const Expression& condition, const Text& error) const {
  return Check(IfrOp::NoSubmitIf, condition, error);
}

Item Item::Refresh(uint8_t seconds) const { return With(IfrOp::Refresh, Pack(seconds)); }
Item Item::RefreshOn(const EFI_GUID& eventGroup) const { return With(IfrOp::RefreshId, Pack(eventGroup)); }
Item Item::Read(const Expression& value) const { return With(IfrOp::Read).Raw(value.Code); }
Item Item::Write(const Expression& effect) const { return With(IfrOp::Write).Raw(effect.Code); }

Item Item::Extend(size_t expectedLength, const Bytes& fields) const {
  if (node_->Code.size() != expectedLength) throw std::logic_error("an item's optional fields are out of order");
  PutBytes(node_->Code, fields);
  node_->As<EFI_IFR_OP_HEADER>().Length = node_->Code.size();
  return *this;
}

Item Item::ToQuestion(EFI_QUESTION_ID question) const { return Extend(sizeof(EFI_IFR_REF), Pack(question)); }
Item Item::InFormSet(const EFI_GUID& formSet) const { return Extend(sizeof(EFI_IFR_REF2), Pack(formSet)); }
Item Item::OnDevice(const Text& devicePath) const {
  return Extend(sizeof(EFI_IFR_REF3), Pack(set_->Token(devicePath)));
}

Item Item::Routes(const Text& configuration) const {
  node_->As<EFI_IFR_ACTION>().QuestionConfig = set_->Token(configuration);
  return *this;
}

Item Item::With(IfrOp op, const Bytes& operands) const {
  node_->Add(op, operands);
  return *this;
}

Item Item::Raw(Bytes bytes) const {
  node_->AddRaw(std::move(bytes));
  return *this;
}

}  // namespace foyer::tools
