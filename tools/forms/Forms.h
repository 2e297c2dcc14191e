// The forms language: builds a form set's IFR and string packages. docs/forms.md is the guide.
//
//   FormSet set(guid, "Network");
//   const VarStore data = set.BufferStore("Data", guid, 4);
//   Block form = set.Form(1, "Settings");
//   const Item mode = form.OneOf("Mode", data.At(0, 1)).Options({"Off", "Fixed"}).Default(1);
//   form.SuppressIf(mode == 0).Numeric("Port", data.At(2, 2)).Range(1, 65535).Help("Where to listen.");
//
// Stores, blocks and items are handles into their form set, and can be added to at any time. A mistake throws.
#pragma once

#include "tools/forms/Expression.h"
#include "tools/forms/Texts.h"

namespace foyer::tools {

class FormSet;

/// Where a question keeps its value. A default-made field is no storage.
struct Field {
  EFI_VARSTORE_ID Store = 0;
  uint16_t Offset = 0;  ///< In a name/value store, the token of the name.
  size_t Width = 1;
};

/// The field of a record's member: `FIELD_OF(store, Settings, Fans[1].Mode)`.
#define FIELD_OF(store, Record, member) (store).At(offsetof(Record, member), sizeof(std::declval<Record>().member))

/// The field's value, and storing one, without a question.
Expression Get(const Field& field);
Expression Set(const Field& field, const Expression& value);

class VarStore {
 public:
  VarStore(FormSet& set, Node& node) : set_(&set), node_(&node) {}

  /// Not checked against the store's size, so that tests can point outside it.
  Field At(size_t offset, size_t width) const;
  Field Named(const Text& name, size_t width) const;

  EFI_VARSTORE_ID Id() const;
  VarStore Id(EFI_VARSTORE_ID id) const;
  /// For the setup data only.
  VarStore Storage(VariableFlags flags) const;
  /// Gives the variable a value on a new machine: these bytes, then zeros, under the defaults of its questions.
  VarStore Initial(Bytes value = {}) const;

 private:
  FormSet* set_;
  Node* node_;
};

/// A statement or a question. Every setter answers the item again.
class Item {
 public:
  Item(FormSet& set, Node& node) : set_(&set), node_(&node) {}

  operator Expression() const { return Expression::ValueOf(Id()); }
  EFI_QUESTION_ID Id() const;
  /// In place of the id that it was given, which counts up from 0x4000.
  Item Id(Number id) const;

  Item Help(const Text& help) const;
  Item Interactive() const;
  Item ResetRequired() const;
  Item ReadOnly() const;
  /// For the setup data only.
  Item Access(ControlAccess access) const;

  /// Numbers. They are shown as unsigned decimals unless `Display` says otherwise.
  Item Range(Number minimum, Number maximum, Number step = 1) const;
  Item Display(uint8_t format) const;
  /// Adds to the flags of its own that a one-of, number, checkbox, date or time has.
  Item Flags(uint8_t flags) const;
  /// Strings and passwords. The longest text is as long as the field, unless this says otherwise.
  Item Length(size_t minimum, size_t maximum) const;

  /// One-ofs and ordered lists. `Options` numbers them from `first` on.
  Item Option(const Text& text, Number value, uint8_t flags = 0) const;
  Item Options(const std::vector<Text>& texts, Number first = 0) const;
  Item OptionUnless(const Expression& suppressed, const Text& text, Number value) const;

  Item Default(Number value, EFI_DEFAULT_ID store = EFI_HII_DEFAULT_CLASS_STANDARD) const;
  Item DefaultBytes(EFI_IFR_TYPE type, const Bytes& value, EFI_DEFAULT_ID store = EFI_HII_DEFAULT_CLASS_STANDARD) const;
  Item DefaultFrom(const Expression& value, EFI_DEFAULT_ID store = EFI_HII_DEFAULT_CLASS_STANDARD) const;

  Item InconsistentIf(const Expression& condition, const Text& error) const;
  Item NoSubmitIf(const Expression& condition, const Text& error) const;
  Item Refresh(uint8_t seconds) const;
  Item RefreshOn(const EFI_GUID& eventGroup) const;
  Item Read(const Expression& value) const;
  Item Write(const Expression& effect) const;

  /// Gotos: the question to focus, then the form set, then its device path. Each needs those before it.
  Item ToQuestion(EFI_QUESTION_ID question) const;
  Item InFormSet(const EFI_GUID& formSet) const;
  Item OnDevice(const Text& devicePath) const;
  /// Actions: the configuration string to route.
  Item Routes(const Text& configuration) const;

  /// Any other opcode, or any bytes, inside the item's scope.
  Item With(IfrOp op, const Bytes& operands = {}) const;
  Item Raw(Bytes bytes) const;

 private:
  Item QuestionFlag(uint8_t flag) const;
  Item Extend(size_t expectedLength, const Bytes& fields) const;
  Item Check(IfrOp op, const Expression& condition, const Text& error) const;
  void AddOption(Node& parent, const Text& text, Number value, uint8_t flags) const;

  FormSet* set_;
  Node* node_;
};

/// A scope that holds items: a form, a condition, or the form set itself.
class Block {
 public:
  Block(FormSet& set, Node& node) : set_(&set), node_(&node) {}

  Block Form(EFI_FORM_ID id, const Text& title) const;
  Block FormMap(EFI_FORM_ID id, const Text& title, const EFI_GUID& method = EFI_HII_STANDARD_FORM_GUID) const;
  Block SuppressIf(const Expression& condition) const;
  Block GrayOutIf(const Expression& condition) const;
  Block DisableIf(const Expression& condition) const;

  Item Subtitle(const Text& text) const;
  /// A subtitle with items in its scope.
  Block Section(const Text& title) const;
  /// A row that only shows two texts.
  Item Info(const Text& prompt, const Text& value = {}) const;
  Item Goto(const Text& prompt, EFI_FORM_ID form) const;
  Item Action(const Text& prompt) const;
  Item ResetButton(const Text& prompt, EFI_DEFAULT_ID store = EFI_HII_DEFAULT_CLASS_STANDARD) const;

  Item OneOf(const Text& prompt, const Field& field) const;
  Item Checkbox(const Text& prompt, const Field& field) const;
  Item Numeric(const Text& prompt, const Field& field) const;
  Item String(const Text& prompt, const Field& field) const;
  Item Password(const Text& prompt, const Field& field) const;
  Item OrderedList(const Text& prompt, const Field& field, size_t entryWidth = 1) const;
  /// Without a field, the real-time clock's.
  Item Date(const Text& prompt, const Field& field = {}) const;
  Item Time(const Text& prompt, const Field& field = {}) const;

  /// Answers the expression that refers to the rule.
  Expression Rule(uint8_t id, const Expression& value) const;
  void Label(uint16_t number) const;
  /// Any other opcode, such as `IfrOp::Locked` or `IfrOp::ModalTag`, or any bytes.
  void With(IfrOp op, const Bytes& operands = {}) const;
  void Raw(Bytes bytes) const;

 protected:
  void Extension(IfrExtension kind, uint16_t value) const;

 private:
  Block Condition(IfrOp op, const Expression& condition) const;
  Item Statement(IfrOp op, const Text& prompt, const Bytes& fields) const;
  Item Question(IfrOp op, const Text& prompt, const Field& field, const Bytes& fields) const;
  Item RangedQuestion(IfrOp op, const Text& prompt, const Field& field) const;
  Item ClockQuestion(IfrOp op, const Text& prompt, const Field& field) const;

  FormSet* set_;
  Node* node_;
};

class FormSet : public Block {
 public:
  FormSet(const EFI_GUID& guid, const Text& title, const Text& help = {},
          const EFI_GUID& classGuid = EFI_HII_PLATFORM_SETUP_FORMSET_GUID);
  FormSet(const FormSet&) = delete;

  void Class(uint16_t formSetClass, uint16_t subClass = 0);
  void DefaultStore(EFI_DEFAULT_ID id, const Text& name);

  /// Ids count up from 1. Stores stand in front of the forms, whenever they are declared.
  VarStore BufferStore(std::string_view name, const EFI_GUID& vendor, size_t size);
  VarStore EfiStore(std::string_view name, const EFI_GUID& vendor, size_t size, uint32_t attributes);
  VarStore NameValueStore(const EFI_GUID& vendor);

  EFI_STRING_ID Token(const Text& text) { return texts_.Add(text); }
  /// A text as an operand.
  Expression StringValue(const Text& text) { return Op(IfrOp::StringRef1, {}, Pack(Token(text))); }

  Bytes FormsPackage() const;
  /// For `NewPackageList`: the forms and their strings, in English only unless a table is given.
  Bytes PackageList() const;
  Bytes PackageList(const StringTable& strings) const;

  const Node& Root() const { return root_; }
  const TextTable& Texts() const { return texts_; }

 private:
  friend class Block;

  VarStore AddStore(IfrOp op, const Bytes& operands);
  Bytes PackageListWith(const Bytes& stringPackages) const;

  Node root_;
  TextTable texts_;
  EFI_VARSTORE_ID nextStoreId_ = 1;
  EFI_QUESTION_ID nextQuestionId_ = 0x4000;
};

}  // namespace foyer::tools
