#include "tools/forms/Forms.h"

#include <algorithm>
#include <bit>

#include "platform/uefi/Hii.h"

namespace foyer::tools {
namespace {

/// The vendor of the opcodes that carry a label, a class or a subclass.
constexpr EFI_GUID ExtensionGuid = "B3E6F21D-7A40-4C95-8E1B-62D9C4A07F53"_guid;

constexpr uint8_t NoFlags = 0;

Bytes WithName(Bytes operands, std::string_view name) {
  PutText(operands, name);
  return operands;
}

bool IsDeclaration(const Node& node) {
  return node.Is(IfrOp::VarStore) || node.Is(IfrOp::VarStoreEfi) || node.Is(IfrOp::VarStoreNameValue) ||
         node.Is(IfrOp::DefaultStore) || node.Is(IfrOp::Guid);
}

/// Moves the form set's newest opcode in front of its forms.
void DeclareFirst(Node& formSet) {
  auto& opcodes = formSet.Children;
  const auto newest = std::prev(opcodes.end());
  opcodes.splice(std::find_if_not(opcodes.begin(), opcodes.end(), IsDeclaration), opcodes, newest);
}

}  // namespace

Block Block::Form(EFI_FORM_ID id, const Text& title) const {
  return {*set_, node_->Add(IfrOp::Form, Pack(id, set_->Token(title)), true)};
}

Block Block::FormMap(EFI_FORM_ID id, const Text& title, const EFI_GUID& method) const {
  return {*set_, node_->Add(IfrOp::FormMap, Pack(id, set_->Token(title), method), true)};
}

Block Block::Condition(IfrOp op, const Expression& condition) const {
  Node& scope = node_->Add(op);
  scope.AddRaw(condition.Code);
  return {*set_, scope};
}

Block Block::SuppressIf(const Expression& condition) const { return Condition(IfrOp::SuppressIf, condition); }
Block Block::GrayOutIf(const Expression& condition) const { return Condition(IfrOp::GrayOutIf, condition); }
Block Block::DisableIf(const Expression& condition) const { return Condition(IfrOp::DisableIf, condition); }

Item Block::Statement(IfrOp op, const Text& prompt, const Bytes& fields) const {
  const EFI_STRING_ID noHelp = set_->Token("");
  Bytes operands = Pack(set_->Token(prompt), noHelp);
  PutBytes(operands, fields);
  return {*set_, node_->Add(op, operands)};
}

Item Block::Question(IfrOp op, const Text& prompt, const Field& field, const Bytes& fields) const {
  Bytes operands = Pack(set_->nextQuestionId_++, field.Store, field.Offset, NoFlags);
  PutBytes(operands, fields);
  const Item question = Statement(op, prompt, operands);
  node_->Children.back().Width = field.Width;
  return question;
}

Item Block::Subtitle(const Text& text) const { return Statement(IfrOp::Subtitle, text, Pack(NoFlags)); }

Block Block::Section(const Text& title) const {
  Subtitle(title);
  return {*set_, node_->Children.back()};
}

Item Block::Info(const Text& prompt, const Text& value) const {
  return Statement(IfrOp::Text, prompt, Pack(set_->Token(value)));
}

Item Block::Goto(const Text& prompt, EFI_FORM_ID form) const { return Question(IfrOp::Ref, prompt, {}, Pack(form)); }

Item Block::Action(const Text& prompt) const { return Question(IfrOp::Action, prompt, {}, Pack(EFI_STRING_ID{0})); }

Item Block::ResetButton(const Text& prompt, EFI_DEFAULT_ID store) const {
  return Statement(IfrOp::ResetButton, prompt, Pack(store));
}

Item Block::RangedQuestion(IfrOp op, const Text& prompt, const Field& field) const {
  if (!std::has_single_bit(field.Width) || field.Width > sizeof(uint64_t)) {
    throw std::logic_error("the field of \"" + prompt.English + "\" is not a number");
  }
  Bytes fields(1 + 3 * field.Width);
  fields[0] = std::countr_zero(field.Width) | EFI_IFR_DISPLAY_UINT_DEC;
  return Question(op, prompt, field, fields).Range(0, UINT64_MAX);
}

Item Block::OneOf(const Text& prompt, const Field& field) const { return RangedQuestion(IfrOp::OneOf, prompt, field); }

Item Block::Numeric(const Text& prompt, const Field& field) const {
  return RangedQuestion(IfrOp::Numeric, prompt, field);
}

Item Block::Checkbox(const Text& prompt, const Field& field) const {
  return Question(IfrOp::Checkbox, prompt, field, Pack(NoFlags));
}

Item Block::String(const Text& prompt, const Field& field) const {
  return Question(IfrOp::String, prompt, field, Bytes(3)).Length(0, field.Width / sizeof(CHAR16));
}

Item Block::Password(const Text& prompt, const Field& field) const {
  return Question(IfrOp::Password, prompt, field, Bytes(4)).Length(0, field.Width / sizeof(CHAR16));
}

Item Block::OrderedList(const Text& prompt, const Field& field, size_t entryWidth) const {
  return Question(IfrOp::OrderedList, prompt, field, Pack(static_cast<uint8_t>(field.Width / entryWidth), NoFlags));
}

Item Block::ClockQuestion(IfrOp op, const Text& prompt, const Field& field) const {
  return Question(op, prompt, field, Pack(field.Store == 0 ? EFI_QF_STORAGE_TIME : EFI_QF_STORAGE_NORMAL));
}

Item Block::Date(const Text& prompt, const Field& field) const { return ClockQuestion(IfrOp::Date, prompt, field); }
Item Block::Time(const Text& prompt, const Field& field) const { return ClockQuestion(IfrOp::Time, prompt, field); }

Expression Block::Rule(uint8_t id, const Expression& value) const {
  node_->Add(IfrOp::Rule, Pack(id)).AddRaw(value.Code);
  return Op(IfrOp::RuleRef, {}, Pack(id));
}

void Block::Extension(IfrExtension kind, uint16_t value) const { With(IfrOp::Guid, Pack(ExtensionGuid, kind, value)); }
void Block::Label(uint16_t number) const { Extension(IfrExtension::Label, number); }
void Block::With(IfrOp op, const Bytes& operands) const { node_->Add(op, operands); }
void Block::Raw(Bytes bytes) const { node_->AddRaw(std::move(bytes)); }

FormSet::FormSet(const EFI_GUID& guid, const Text& title, const Text& help, const EFI_GUID& classGuid)
    : Block(*this, root_) {
  constexpr uint8_t ClassGuidCount = 1;
  const EFI_STRING_ID titleToken = Token(title);
  root_.Code = Opcode(IfrOp::FormSet, Pack(guid, titleToken, Token(help), ClassGuidCount, classGuid));
  root_.AlwaysScoped = true;
}

void FormSet::Class(uint16_t formSetClass, uint16_t subClass) {
  Extension(IfrExtension::Class, formSetClass);
  DeclareFirst(root_);
  Extension(IfrExtension::SubClass, subClass);
  DeclareFirst(root_);
}

void FormSet::DefaultStore(EFI_DEFAULT_ID id, const Text& name) {
  With(IfrOp::DefaultStore, Pack(Token(name), id));
  DeclareFirst(root_);
}

VarStore FormSet::AddStore(IfrOp op, const Bytes& operands) {
  Node& store = root_.Add(op, operands);
  DeclareFirst(root_);
  return {*this, store};
}

VarStore FormSet::BufferStore(std::string_view name, const EFI_GUID& vendor, size_t size) {
  return AddStore(IfrOp::VarStore, WithName(Pack(vendor, nextStoreId_++, static_cast<uint16_t>(size)), name));
}

VarStore FormSet::EfiStore(std::string_view name, const EFI_GUID& vendor, size_t size, uint32_t attributes) {
  const Bytes operands = Pack(nextStoreId_++, vendor, attributes, static_cast<uint16_t>(size));
  return AddStore(IfrOp::VarStoreEfi, WithName(operands, name));
}

VarStore FormSet::NameValueStore(const EFI_GUID& vendor) {
  return AddStore(IfrOp::VarStoreNameValue, Pack(nextStoreId_++, vendor));
}

Bytes FormSet::FormsPackage() const {
  const auto length = static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_HEADER) + root_.Size());
  Bytes package = Pack(EFI_HII_PACKAGE_HEADER{length, EFI_HII_PACKAGE_FORMS});
  root_.Write(package);
  return package;
}

Bytes FormSet::PackageListWith(const Bytes& stringPackages) const {
  Bytes packages = FormsPackage();
  PutBytes(packages, stringPackages);
  return BuildPackageList(root_.As<EFI_IFR_FORM_SET>().Guid, packages);
}

Bytes FormSet::PackageList() const { return PackageListWith(BuildStringPackage(Languages[0], texts_.English())); }

Bytes FormSet::PackageList(const StringTable& strings) const { return PackageListWith(BuildStringPackages(strings)); }

}  // namespace foyer::tools
