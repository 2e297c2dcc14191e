#include "tools/forms/SetupDataWriter.h"

#include <algorithm>
#include <set>

#include "browser/data/NvarStore.h"
#include "core/lib/Variable.h"
#include "platform/uefi/Hii.h"

namespace foyer::tools {
namespace {

constexpr uint32_t NoStorage = UINT32_MAX;
constexpr size_t ListAlignment = 8;

const std::map<IfrOp, ControlType> ControlTypes = {
    {IfrOp::Subtitle, ControlType::Subtitle}, {IfrOp::Text, ControlType::Text},
    {IfrOp::Ref, ControlType::Goto},          {IfrOp::OneOf, ControlType::OneOf},
    {IfrOp::Checkbox, ControlType::Checkbox}, {IfrOp::Numeric, ControlType::Numeric},
    {IfrOp::Password, ControlType::Password}, {IfrOp::String, ControlType::String},
    {IfrOp::Date, ControlType::Date},         {IfrOp::Time, ControlType::Time},
    {IfrOp::Action, ControlType::Action},     {IfrOp::OrderedList, ControlType::OrderedList},
    {IfrOp::Rule, ControlType::Rule},         {IfrOp::ResetButton, ControlType::ResetButton},
};

void Require(bool holds, const std::string& fault, unsigned id) {
  if (!holds) throw std::runtime_error(fault + " " + std::to_string(id));
}

bool IsCondition(const Node& node) {
  return node.Is(IfrOp::SuppressIf) || node.Is(IfrOp::GrayOutIf) || node.Is(IfrOp::DisableIf);
}

bool IsCheck(const Node& node) { return node.Is(IfrOp::InconsistentIf) || node.Is(IfrOp::NoSubmitIf); }

/// The opcodes inside its scope, the End included: what the browser steps over when it folds them into the item.
uint16_t OpcodesInScope(const Node& node) {
  Bytes code;
  node.Write(code);
  size_t count = 0;
  for (size_t at = 0; at < code.size(); ++count) {
    const size_t length = code[at + 1] & 0x7F;
    Require(length >= sizeof(EFI_IFR_OP_HEADER), "an opcode without length in the scope of opcode", node.Code[0]);
    at += length;
  }
  return static_cast<uint16_t>(count - 1);
}

/// The first one at any depth, as the browser searches the scope of a question.
const Node* FindInScope(const Node& node, IfrOp op) {
  for (const Node& child : node.Children) {
    if (child.IsRaw) continue;
    if (child.Is(op)) return &child;
    if (const Node* found = FindInScope(child, op)) return found;
  }
  return nullptr;
}

/// A node, with its offset in the forms package and that of the outermost condition around it.
struct Placed {
  const Node* Item;
  size_t Offset;
  size_t Condition = 0;

  std::vector<Placed> Children() const {
    std::vector<Placed> children;
    const size_t condition = Condition == 0 && IsCondition(*Item) ? Offset : Condition;
    for (size_t at = Offset + Item->Code.size(); const Node& child : Item->Children) {
      if (!child.IsRaw) children.push_back({&child, at, condition});
      at += child.Size();
    }
    return children;
  }
};

struct Variable {
  VariableRecord Record;
  std::optional<Bytes> Initial;
};

struct Control {
  ControlRecord Head{.VariableIndex = NoStorage, .DestPageId = NoPage};
  uint16_t VarOffset = 0;
  std::optional<EFI_FORM_ID> Destination;
  /// By default store, from wherever they came.
  std::vector<std::pair<EFI_DEFAULT_ID, Bytes>> Defaults;
  /// Those of the Default opcodes, in their order.
  std::vector<std::pair<EFI_DEFAULT_ID, Bytes>> Extras;

  Bytes Default(EFI_DEFAULT_ID store) const {
    for (const auto& [id, value] : Defaults) {
      if (id == store) return value;
    }
    return store == EFI_HII_DEFAULT_CLASS_STANDARD ? Bytes(Head.DefaultWidth) : Default(EFI_HII_DEFAULT_CLASS_STANDARD);
  }

  void Write(Bytes& out) const {
    // Every value is as wide as the widest default.
    const auto put = [&](Bytes value) {
      value.resize(Head.DefaultWidth);
      PutBytes(out, value);
    };
    Put(out, Head);
    put(Default(EFI_HII_DEFAULT_CLASS_MANUFACTURING));
    put(Default(EFI_HII_DEFAULT_CLASS_STANDARD));
    for (const auto& [id, value] : Extras) {
      Put(out, id);
      put(value);
    }
  }
};

struct Page {
  PageHead Head{};
  std::vector<Control> Controls;
  /// The opcodes folded into the items so far.
  uint16_t FoldedOpcodes = 0;
  /// After a Locked opcode of the form itself.
  bool Locked = false;
};

void ReadDefaults(const Node& question, Control& control) {
  const auto add = [&](EFI_DEFAULT_ID store, Bytes value) {
    // A text's default is a token, and every other default is as wide as its question.
    if (!question.Is(IfrOp::String) && !question.Is(IfrOp::Password)) value.resize(question.Width);
    control.Head.DefaultWidth = control.Head.DefaultWidthCopy =
        std::max<size_t>(control.Head.DefaultWidth, value.size());
    control.Defaults.emplace_back(store, value);
    return value;
  };
  const auto addFlagged = [&](uint8_t flags, uint8_t standard, uint8_t manufacturing, const Bytes& value) {
    if ((flags & standard) != 0) add(EFI_HII_DEFAULT_CLASS_STANDARD, value);
    if ((flags & manufacturing) != 0) add(EFI_HII_DEFAULT_CLASS_MANUFACTURING, value);
  };

  if (question.Is(IfrOp::Checkbox)) {
    addFlagged(question.As<EFI_IFR_CHECKBOX>().Flags, EFI_IFR_CHECKBOX_DEFAULT, EFI_IFR_CHECKBOX_DEFAULT_MFG, {1});
  }
  // The browser finds them at any depth of the question's scope.
  const auto read = [&](const Node& scope, const auto& readInner) -> void {
    for (const Node& child : scope.Children) {
      if (child.IsRaw) continue;
      // One entry of an ordered list is no order.
      if (child.Is(IfrOp::OneOfOption) && !question.Is(IfrOp::OrderedList)) {
        addFlagged(child.As<EFI_IFR_ONE_OF_OPTION>().Flags, EFI_IFR_OPTION_DEFAULT, EFI_IFR_OPTION_DEFAULT_MFG,
                   child.After<EFI_IFR_ONE_OF_OPTION>());
      } else if (child.Is(IfrOp::Default)) {
        const EFI_DEFAULT_ID store = child.As<EFI_IFR_DEFAULT>().DefaultId;
        if (child.IsScoped()) {
          // Evaluated when the defaults are loaded; its place among the extra defaults stays empty.
          control.Head.Flags = control.Head.Flags | ControlFlags::ExpressionDefault;
          const bool isText = question.Is(IfrOp::String) || question.Is(IfrOp::Password);
          const size_t width = std::max<size_t>(control.Head.DefaultWidth, isText ? 0 : question.Width);
          control.Head.DefaultWidth = control.Head.DefaultWidthCopy = width;
          control.Extras.emplace_back(store, Bytes());
          continue;
        }
        control.Extras.emplace_back(store, add(store, child.After<EFI_IFR_DEFAULT>()));
      }
      readInner(child, readInner);
    }
  };
  read(question, read);
  control.Head.ExtraDefaultCount = control.Extras.size();
}

void ReadBehavior(const Node& question, ControlRecord& head) {
  constexpr unsigned RateStepsPerSecond = 5;
  const uint8_t flags = question.As<EFI_IFR_QUESTION>().Question.Flags;
  const auto setIf = [&](bool wanted, ControlFlags flag) { head.Flags = wanted ? head.Flags | flag : head.Flags; };
  setIf((flags & EFI_IFR_FLAG_READ_ONLY) != 0 || FindInScope(question, IfrOp::Locked), ControlFlags::ReadOnly);
  setIf((flags & EFI_IFR_FLAG_CALLBACK) != 0, ControlFlags::Interactive);
  setIf((flags & EFI_IFR_FLAG_RESET_REQUIRED) != 0, ControlFlags::ResetRequired);
  setIf(FindInScope(question, IfrOp::RefreshId), ControlFlags::RefreshEvent);
  const bool isClock = question.Is(IfrOp::Date) || question.Is(IfrOp::Time);
  if (isClock && (question.As<EFI_IFR_DATE>().Flags & EFI_QF_STORAGE) == EFI_QF_STORAGE_TIME) {
    head.SetRefreshRate(RateStepsPerSecond);
  }
  if (const Node* refresh = FindInScope(question, IfrOp::Refresh)) {
    head.SetRefreshRate(std::min(refresh->As<EFI_IFR_REFRESH>().RefreshInterval * RateStepsPerSecond, 255u));
  }
}

/// A form set as records.
class Compiled {
 public:
  explicit Compiled(const FormSet& set) : FormSetRecord{set.Root().As<EFI_IFR_FORM_SET>().Guid} {
    Pages.emplace_back();
    ReadScope({&set.Root(), sizeof(EFI_HII_PACKAGE_HEADER)});
    LinkPages();
  }

  GuidRecord FormSetRecord;
  std::vector<Variable> Variables;
  /// The first is the root page.
  std::vector<Page> Pages;

 private:
  void ReadScope(const Placed& scope) {
    for (const Placed& placed : scope.Children()) {
      const Node& node = *placed.Item;
      const auto type = ControlTypes.find(IfrOp(node.Code[0]));
      if (node.Is(IfrOp::VarStore)) {
        AddVariable<EFI_IFR_VARSTORE>(node);
      } else if (node.Is(IfrOp::VarStoreEfi)) {
        VariableRecord& record = AddVariable<EFI_IFR_VARSTORE_EFI>(node);
        record.Attributes = node.As<EFI_IFR_VARSTORE_EFI>().Attributes;
        record.Flags = record.Flags | VariableFlags::EfiVarStore;
      } else if (node.Is(IfrOp::Guid) && node.Code.size() == sizeof(EFI_IFR_GUID_EXTENSION)) {
        ReadExtension(node.As<EFI_IFR_GUID_EXTENSION>());
      } else if (node.Is(IfrOp::Form)) {
        AddPage(node.As<EFI_IFR_FORM>());
        inForm_ = true;
        ReadScope(placed);
        inForm_ = false;
        continue;
      } else if (inForm_ && (node.Is(IfrOp::Locked) || node.Is(IfrOp::ModalTag))) {
        AddMark(placed);
      } else if (IsCheck(node)) {
        AddCheck(placed, placed.Condition != 0 ? placed.Condition : placed.Offset);
        Fold(node);
        continue;
      } else if (type != ControlTypes.end()) {
        AddItem(placed, type->second);
        if (node.IsScoped() && (type->second != ControlType::Subtitle || node.Children.empty())) {
          // What stands inside belongs to the item, but for the checks of its value.
          ReadChecks(placed, 0);
          Fold(node);
          continue;
        }
      }
      ReadScope(placed);
    }
  }

  /// Each check stands under the outermost condition inside the item's scope, or under itself.
  void ReadChecks(const Placed& scope, size_t condition) {
    for (const Placed& placed : scope.Children()) {
      const Node& node = *placed.Item;
      const size_t within = condition != 0 || !(IsCondition(node) || IsCheck(node)) ? condition : placed.Offset;
      if (IsCheck(node)) AddCheck(placed, within);
      ReadChecks(placed, within);
    }
  }

  void Fold(const Node& node) { Pages.back().FoldedOpcodes += OpcodesInScope(node); }

  template <typename Store>
  VariableRecord& AddVariable(const Node& node) {
    const Store& store = node.As<Store>();
    VariableRecord record{.VendorGuid = store.Guid,
                          .Attributes = PersistentRuntime,
                          .VarStoreId = store.VarStoreId,
                          .Flags = node.Storage,
                          .Size = store.Size};
    const Bytes name = node.After<Store>();
    Require(name.size() <= std::size(record.Name), "too long a name for store", store.VarStoreId);
    std::ranges::copy(name, record.Name);
    return Variables.emplace_back(record, node.Initial).Record;
  }

  void ReadExtension(const EFI_IFR_GUID_EXTENSION& extension) {
    if (extension.ExtendOpCode == IfrExtension::Class) FormSetRecord.Class = extension.Value;
    if (extension.ExtendOpCode == IfrExtension::SubClass) FormSetRecord.SubClass = extension.Value;
  }

  void AddPage(const EFI_IFR_FORM& form) {
    const auto index = static_cast<uint16_t>(Pages.size());
    Require(pageOfForm_.emplace(EFI_FORM_ID{form.FormId}, index).second, "two forms have the id", form.FormId);
    Pages.push_back({{.GuidIndex = 1, .FormId = form.FormId, .TitleToken = form.FormTitle, .PageId = index}});
  }

  Control& AddControl(ControlType type) {
    Page& page = Pages.back();
    Control& control = page.Controls.emplace_back();
    control.Head.Type = type;
    control.Head.PageId = page.Head.PageId;
    control.Head.Flags = page.Locked ? ControlFlags::Visible | ControlFlags::ReadOnly : ControlFlags::Visible;
    control.Head.ScopeOpcodeCount = page.FoldedOpcodes;
    return control;
  }

  /// A check has no opcode, so its condition counts from the start of the package.
  void AddCheck(const Placed& placed, size_t condition) {
    const ControlType type = placed.Item->Is(IfrOp::NoSubmitIf) ? ControlType::NoSubmit : ControlType::Inconsistent;
    AddControl(type).Head.ConditionOffset = static_cast<int64_t>(condition);
  }

  /// Locked makes the rest of the form read-only, and a modal tag the whole form modal. Neither is shown.
  void AddMark(const Placed& placed) {
    Page& page = Pages.back();
    if (placed.Item->Is(IfrOp::Locked)) page.Locked = true;
    if (placed.Item->Is(IfrOp::ModalTag)) page.Head.Flags = page.Head.Flags | PageFlags::Modal;
    ControlRecord& head = AddControl(ControlType::None).Head;
    head.OpcodeOffset = placed.Offset;
    if (placed.Condition != 0) head.ConditionOffset = static_cast<int64_t>(placed.Condition - placed.Offset);
  }

  void AddItem(const Placed& placed, ControlType type) {
    const Node& node = *placed.Item;
    Control& control = AddControl(type);
    ControlRecord& head = control.Head;
    head.OpcodeOffset = placed.Offset;
    if (const Node* device = FindInScope(node, IfrOp::VarStoreDevice);
        device != nullptr && type != ControlType::Subtitle) {
      head.DevicePathToken = device->As<EFI_IFR_VARSTORE_DEVICE>().DevicePath;
    }
    if (type == ControlType::Rule) {
      head.QuestionId = node.As<EFI_IFR_RULE>().RuleId;
      return;
    }
    if (placed.Condition != 0) head.ConditionOffset = static_cast<int64_t>(placed.Condition - placed.Offset);
    head.Flags = head.Flags | ControlFlags(std::to_underlying(node.Access) << 1);
    head.PromptToken = node.As<EFI_IFR_STATEMENT>().Prompt;
    if (type == ControlType::Subtitle) return;
    head.HelpToken = node.As<EFI_IFR_STATEMENT>().Help;
    if (type == ControlType::ResetButton) {
      head.QuestionId = node.As<EFI_IFR_RESET_BUTTON>().DefaultId;
    } else if (type != ControlType::Text) {
      ReadQuestion(node, control);
    }
  }

  void ReadQuestion(const Node& node, Control& control) {
    const EFI_IFR_QUESTION_HEADER question = node.As<EFI_IFR_QUESTION>().Question;
    const EFI_QUESTION_ID id = control.Head.QuestionId = question.QuestionId;
    Require(questionIds_.insert(id).second, "two questions have the id", id);
    ReadBehavior(node, control.Head);
    if (node.Is(IfrOp::Ref)) {
      control.Destination = EFI_FORM_ID{node.As<EFI_IFR_REF>().FormId};
      if (node.Code.size() >= sizeof(EFI_IFR_REF2)) control.Head.FocusQuestionId = node.As<EFI_IFR_REF2>().QuestionId;
    }
    if (question.VarStoreId == 0) return;

    const auto store = std::ranges::find(Variables, question.VarStoreId, [](auto& v) { return v.Record.VarStoreId; });
    Require(store != Variables.end() && question.VarStoreInfo + node.Width <= store->Record.Size,
            "no store holds the value of question", id);
    control.Head.VariableIndex = store - Variables.begin();
    control.VarOffset = question.VarStoreInfo;
    ReadDefaults(node, control);
  }

  bool IsAtOrBelow(uint16_t page, uint16_t ancestor) const {
    return page == ancestor || (page != 0 && IsAtOrBelow(Pages[page].Head.ParentPageId, ancestor));
  }

  /// A page's parent is the first page that leads down to it.
  void LinkPages() {
    for (Page& page : Pages) {
      for (Control& control : page.Controls) {
        if (!control.Destination) continue;
        Require(pageOfForm_.contains(*control.Destination), "a goto leads to the missing form", *control.Destination);
        PageHead& target = Pages[control.Head.DestPageId = pageOfForm_[*control.Destination]].Head;
        if (target.ParentPageId == 0 && !IsAtOrBelow(page.Head.PageId, target.PageId)) {
          target.ParentPageId = page.Head.PageId;
        }
      }
    }
  }

  std::map<EFI_FORM_ID, uint16_t> pageOfForm_;
  std::set<EFI_QUESTION_ID> questionIds_;
  bool inForm_ = false;
};

/// Answers where the next part of the data begins.
uint32_t BeginPart(Bytes& out) {
  PadTo(out, ListAlignment);
  return out.size();
}

/// A count, the records' offsets from the list plus `base`, and the records.
void PutList(Bytes& out, const std::vector<Bytes>& records, size_t base = 0) {
  Put(out, static_cast<uint32_t>(records.size()));
  size_t offset = base + sizeof(uint32_t) * (1 + records.size());
  for (const Bytes& record : records) {
    Put(out, static_cast<uint32_t>(offset));
    offset += record.size();
  }
  for (const Bytes& record : records) PutBytes(out, record);
}

/// Appends the page's controls to the control area.
Bytes StorePage(const Page& page, Bytes& controlArea) {
  Bytes record = Pack(page.Head, static_cast<uint32_t>(page.Controls.size()));
  for (const Control& control : page.Controls) {
    Put(record, BeginPart(controlArea));
    control.Write(controlArea);
  }
  record.resize(std::max(record.size() + (page.Controls.empty() ? 0 : sizeof(uint32_t)), MinimumStoredPageSize));
  return record;
}

}  // namespace

Bytes BuildSetupData(const FormSet& set, const std::vector<SpecialControlRecord>& specialControls) {
  constexpr size_t InfoRecordSize = 16;
  const Compiled compiled(set);

  // The first control spaces the entries of the root page, and shows nothing.
  Bytes controlArea;
  Control().Write(controlArea);
  std::vector<Bytes> pages;
  pages.reserve(compiled.Pages.size());
  for (const Page& page : compiled.Pages) pages.push_back(StorePage(page, controlArea));
  std::vector<Bytes> variables;
  variables.reserve(compiled.Variables.size());
  for (const Variable& variable : compiled.Variables) variables.push_back(Pack(variable.Record));
  std::vector<Bytes> specials;
  specials.reserve(specialControls.size());
  for (const SpecialControlRecord& special : specialControls) specials.push_back(Pack(special));

  SetupDataHeader header{.RootFormSetGuid = compiled.FormSetRecord.FormSetGuid};
  Bytes out(sizeof(header));
  header.InfoOffset = BeginPart(out);
  out.resize(out.size() + InfoRecordSize);
  header.PageListOffset = BeginPart(out);
  PutList(out, pages, header.PageListOffset);
  header.ControlAreaOffset = BeginPart(out);
  PutBytes(out, controlArea);
  header.VariableListOffset = BeginPart(out);
  PutList(out, variables);
  header.FormSetSizeTableOffset = BeginPart(out);
  Put(out, FormSetSizeEntry{static_cast<uint32_t>(set.FormsPackage().size())});
  header.SpecialControlListOffset = BeginPart(out);
  PutList(out, specials);
  header.GuidListOffset = BeginPart(out);
  PutList(out, {Pack(GuidRecord{}), Pack(compiled.FormSetRecord)});
  std::ranges::copy(Pack(header), out.begin());
  return out;
}

std::vector<VariableValue> DefaultValues(const FormSet& set, EFI_DEFAULT_ID defaultClass) {
  Compiled compiled(set);
  for (auto& [record, initial] : compiled.Variables) {
    if (initial) initial->resize(record.Size);
  }
  for (const Page& page : compiled.Pages) {
    for (const Control& control : page.Controls) {
      if (control.Defaults.empty() || control.Head.Type == ControlType::String) continue;
      auto& initial = compiled.Variables[control.Head.VariableIndex].Initial;
      if (initial) std::ranges::copy(control.Default(defaultClass), initial->begin() + control.VarOffset);
    }
  }
  std::vector<VariableValue> values;
  for (const auto& [record, initial] : compiled.Variables) {
    if (initial) values.push_back({record.Name, record.VendorGuid, record.Attributes, *initial});
  }
  return values;
}

Bytes BuildNvarStore(const std::vector<VariableValue>& variables) {
  Bytes store;
  for (const VariableValue& variable : variables) {
    Bytes body = Pack(variable.Vendor);
    PutText(body, variable.Name);
    PutBytes(body, variable.Value);
    Put(store, NvarHeader{NvarHeader::Magic, static_cast<uint16_t>(sizeof(NvarHeader) + body.size()),
                          NvarHeader::NoNext, NvarAttributes::Valid | NvarAttributes::FullGuid});
    PutBytes(store, body);
  }
  return store;
}

}  // namespace foyer::tools
