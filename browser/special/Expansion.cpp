#include "browser/special/Expansion.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "browser/forms/Callbacks.h"
#include "browser/forms/FormSets.h"
#include "browser/forms/PageLookup.h"
#include "browser/health/DriverHealth.h"
#include "browser/security/DiskSecurity.h"
#include "browser/setup/SetupScreen.h"
#include "browser/special/Lists.h"
#include "browser/special/RowTexts.h"
#include "browser/special/SpecialControls.h"
#include "core/boot/BootMenu.h"
#include "core/lib/Print.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

/// A count comes from a variable, which anyone may have written.
constexpr size_t MaxItems = 1024;

/// A copy of a control with opcodes of its own, to be changed freely.
struct Row {
  ControlRecord Control;
  Buffer Opcodes;

  EFI_IFR_QUESTION_HEADER& Question() { return QuestionIn(Opcodes, Control); }

  EFI_STATUS SetPrompt(std::u16string_view text) {
    if (text.empty()) return EFI_NOT_FOUND;
    Control.PromptToken = Question().Prompt = TRY(RowTextToken(Control.HiiHandle, text));
    return EFI_SUCCESS;
  }

  EFI_STATUS SetHelp(std::u16string_view text) {
    Control.HelpToken = Question().Help = TRY(RowTextToken(Control.HiiHandle, text));
    return EFI_SUCCESS;
  }
};

Str LegacyGroupTitle(const BootOption& group) {
  switch (group.Path().FirstNode().As<BBS_BBS_DEVICE_PATH>().ValueOr().DeviceType) {
    case BBS_TYPE_FLOPPY: return Str::FloppyPriorities;
    case BBS_TYPE_HARDDRIVE: return Str::HardDrivePriorities;
    case BBS_TYPE_CDROM: return Str::CdromPriorities;
    case BBS_TYPE_PCMCIA: return Str::PcmciaPriorities;
    case BBS_TYPE_USB: return Str::UsbPriorities;
    case BBS_TYPE_EMBEDDED_NETWORK: return Str::NetworkPriorities;
    case BBS_TYPE_BEV: return Str::BevPriorities;
    default: return Str::UnknownPriorities;
  }
}

EFI_STATUS NameDynamicGoto(Row& row, size_t item) {
  ByteReader in(gValueCache.Entry(FixedVariable::DynamicGotos));
  if (item >= TRY(in.Read<DynamicGotoHeader>()).Count) return EFI_NOT_FOUND;
  TRY(in.Skip(item * sizeof(DynamicGoto)));
  const auto entry = TRY(in.Read<DynamicGoto>());
  row.Control.HiiHandle = entry.HiiHandle;
  row.Control.PromptToken = row.Question().Prompt = entry.Prompt;
  row.Control.HelpToken = row.Question().Help = entry.Help;
  return EFI_SUCCESS;
}

EFI_STATUS LinkToForeignPage(Row& row, size_t item) {
  for (PageRecord* page : CurrentLists().Pages()) {
    if (!Has(page->Flags, PageFlags::ForeignTop) || !IsLive(page) || item-- != 0) continue;
    row.Control.DestPageId = page->PageId;
    AdoptForeignPage(*page, row.Control.PageId);
    const EFI_STRING_ID help = GetFormSetHelp(page->HiiHandle);
    if (help != 0) TRY(row.SetHelp(HiiGetString(page->HiiHandle, help)));
    // A form without a title keeps the template's prompt, so that it can still be reached.
    row.SetPrompt(HiiGetString(page->HiiHandle, page->TitleToken));
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

/// Fails when the list has no such item.
EFI_STATUS SetupSpecialGoto(Row& row, SpecialKind kind, size_t item) {
  switch (kind) {
    case SpecialKind::BootOptions: {
      // Setup lists every boot option whole, disabled ones too, as their count at hand-over does; only the boot menu
      // gives each device of a legacy group a row.
      const auto name = GetBootNowEntryName(item, LegacyGroups::Whole);
      return name ? row.SetPrompt(name->empty() ? u" " : *name) : EFI_NOT_FOUND;
    }
    case SpecialKind::DynamicGotos: return NameDynamicGoto(row, item);
    case SpecialKind::LegacyGroups: {
      const BootOption* group = FindLegacyGroupOption(item);
      return group != nullptr ? row.SetPrompt(HiiGetString(LegacyGroupTitle(*group))) : EFI_NOT_FOUND;
    }
    case SpecialKind::DiskSecurity: RefreshHddSecurityVariable(item); return row.SetPrompt(GetHddName(item));
    case SpecialKind::ForeignPages: return LinkToForeignPage(row, item);
    case SpecialKind::HealthDrivers: return row.SetPrompt(GetDriverHealthString(item));
    case SpecialKind::HealthControllers: return row.SetPrompt(GetControllerHealthString(item));
    default: return EFI_SUCCESS;
  }
}

/// Puts the number, counted from 1, in place of the first "%d" of the prompt. The rest of it is no format.
EFI_STATUS NumberPrompt(Row& row, size_t position) {
  const String prompt = HiiGetString(row.Control.HiiHandle, row.Question().Prompt);
  const std::u16string_view text = prompt;
  const size_t at = text.find(u"%d");
  if (at == text.npos) return EFI_SUCCESS;
  return row.SetPrompt(TRY(Format(u"%s%d%s", text.substr(0, at), position + 1, text.substr(at + 2))));
}

EFI_STATUS SetupSpecialOneOf(Row& row, SpecialKind kind, size_t position) {
  TRY(NumberPrompt(row, position));
  const uint32_t variable = row.Control.VariableIndex;
  if (kind == SpecialKind::BootOptions && variable == FixedVariable::BootOrder) {
    row.Opcodes = TRY(BuildOrderOptions(row.Control, OptionKind::Boot, position));
  } else if (kind == SpecialKind::DriverOptions && variable == FixedVariable::DriverOrder) {
    row.Opcodes = TRY(BuildOrderOptions(row.Control, OptionKind::Driver, position));
  } else if (kind == SpecialKind::LegacyGroups) {
    row.Opcodes = TRY(BuildBbsPriorityOptions(row.Control, position));
  } else if (kind == SpecialKind::Languages) {
    row.Opcodes = TRY(BuildLanguageOneOf(row.Control));
  } else {
    row.Question().VarStoreInfo = static_cast<uint16_t>(position * sizeof(uint16_t));
  }
  return EFI_SUCCESS;
}

Result<Row> CopyRow(const ControlRecord& control, const SpecialControl& special, size_t code) {
  Row row{control, {}};
  row.Opcodes = TRY(CloneControlOpcodes(row.Control));
  TRY(WriteAt(row.Opcodes, special.CodeOffset, static_cast<uint16_t>(code)));
  return row;
}

bool IsGoto(const ControlRecord& control) { return control.Type == ControlType::Goto && IsQuestion(control.Opcode); }

size_t CountItems(uint32_t variable) {
  if (variable == FixedVariable::DynamicGotos) RefreshCachedVariable(variable);
  if (FieldText(GetVariableRecord(variable)->Name) == u"PlatformLangCodes") return 1;
  return std::min<size_t>(GetCachedNumber(variable, 0, sizeof(uint16_t)), MaxItems);
}

bool IsHiddenOption(const ControlRecord& pattern, uint32_t countVariable, size_t item) {
  constexpr uint32_t ListEditors[] = {FixedVariable::AddBootOption, FixedVariable::DeleteBootOption,
                                      FixedVariable::AddDriverOption, FixedVariable::DeleteDriverOption};
  if (std::ranges::count(ListEditors, pattern.VariableIndex) != 0) return false;
  std::span<const BootOption> options;
  if (countVariable == FixedVariable::DriverManager) options = gDriverOptions;
  if (countVariable == FixedVariable::BootManager || countVariable == FixedVariable::BootNowCount) {
    options = gBootOptions;
  }
  return item < options.size() && options[item].IsHidden();
}

void ExpandSpecialControl(const ControlRecord& pattern, const SpecialControl& special, RowSink addRow) {
  const SpecialControlRecord& record = *special.Record;
  if (Has(record.Flags, SpecialFlags::NotifyBeforeExpansion)) {
    NotifyDriverValueChanged(pattern.HiiHandle, ExpansionQuestionId, reinterpret_cast<uintptr_t>(&record));
  }
  const size_t count = CountItems(special.VariableIndex);
  size_t shown = 0;
  for (size_t item = 0; item < count; ++item) {
    if (IsHiddenOption(pattern, special.VariableIndex, item)) continue;
    // Positions leave no gap for a hidden option, but a boot entry is launched by its number among all of them.
    const size_t code = IsGoto(pattern) && record.Kind == SpecialKind::BootOptions ? item : shown;
    ++shown;
    auto row = CopyRow(pattern, special, code);
    if (!row) continue;
    if (IsGoto(pattern) && Failed(SetupSpecialGoto(*row, record.Kind, code))) continue;
    if (Is(pattern.Opcode, IfrOp::OneOf) && Failed(SetupSpecialOneOf(*row, record.Kind, code))) continue;
    addRow(row->Control, std::move(row->Opcodes));
  }
}

/// A goto that names one item keeps the form's own texts while the item does not exist.
void AddSpecialGoto(const ControlRecord& control, const SpecialControl& special, RowSink addRow) {
  auto row = CopyRow(control, special, special.Code);
  if (row && Succeeded(SetupSpecialGoto(*row, special.Record->Kind, special.Code))) {
    addRow(row->Control, std::move(row->Opcodes));
  } else {
    addRow(control, {});
  }
}

}  // namespace

bool HasSpecialControls(const PageRecord& page) {
  return std::ranges::any_of(page.Controls,
                             [](const auto* control) { return FindSpecialControl(*control).has_value(); });
}

void ExpandPage(const PageRecord& page, RowSink addRow) {
  ReleaseRowTexts();
  for (const ControlRecord* control : page.Controls) {
    const auto special = FindSpecialControl(*control);
    if (special && special->Code == TemplateCode) {
      ExpandSpecialControl(*control, *special, addRow);
    } else if (special && IsGoto(*control)) {
      AddSpecialGoto(*control, *special, addRow);
    } else {
      addRow(*control, {});
    }
  }
}

}  // namespace foyer
