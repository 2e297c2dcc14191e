#include "browser/forms/StoredPages.h"

#include "browser/data/SetupData.h"
#include "browser/forms/ControlParser.h"
#include "browser/forms/VarStores.h"
#include "browser/setup/TopLevelPages.h"

namespace foyer {
namespace {

GuidRecord GuidRecordOf(const FormPackage& package) {
  return {package.Head().Guid, package.Class(), package.SubClass()};
}

FormSetEntry* FindFormSetOfForm(std::span<FormSetEntry> formSets, const PageHead& page) {
  const GuidRecord* wanted = gSetupData.Lists.Guid(page.GuidIndex);
  for (FormSetEntry& entry : formSets) {
    if (wanted != nullptr && GuidRecordOf(entry.Package) == *wanted && entry.Package.HasForm(page.FormId))
      return &entry;
  }
  return nullptr;
}

bool HasStoredSize(const FormPackage& package) {
  const size_t sizes = gSetupData.FormSetSizes.size();
  for (size_t index = 1; index < gSetupData.Lists.GuidCount() && index <= sizes; ++index) {
    if (*gSetupData.Lists.Guid(index) != GuidRecordOf(package)) continue;
    if (gSetupData.FormSetSizes[index - 1].PackageLength != package.size()) return false;
  }
  return true;
}

struct Opcodes {
  const IfrOpcode* Opcode;
  const IfrOpcode* Condition;
};

/// A package can change and keep its size. It shows when an offset no longer meets the opcode that it should.
Result<Opcodes> Relocate(const ControlRecord& stored, const FormPackage& package) {
  Opcodes found{package.OpcodeAt(stored.OpcodeOffset)};
  if (stored.OpcodeOffset != 0 && found.Opcode == nullptr) return EFI_NOT_FOUND;
  if (stored.ConditionOffset == 0) return found;
  found.Condition = package.OpcodeAt(stored.OpcodeOffset + stored.ConditionOffset);
  if (!IsCondition(found.Condition) || (found.Opcode != nullptr && found.Condition > found.Opcode))
    return EFI_NOT_FOUND;
  return found;
}

bool StoredPagesFit(const FormSetEntry& entry) {
  for (const uint16_t page : entry.Pages) {
    for (const ControlRecord* control : gSetupData.Lists.Page(page)->Controls) {
      if (!Relocate(*control, entry.Package)) return false;
    }
  }
  return HasStoredSize(entry.Package);
}

Result<ControlRecord*> CopyBound(SetupLists& lists, const ControlRecord& stored, const FormSetEntry& entry) {
  const Opcodes opcodes = TRY(Relocate(stored, entry.Package));
  ControlRecord* control = TRY(lists.CopyControl(stored));
  control->HiiHandle = entry.HiiHandle;
  control->Opcode = opcodes.Opcode;
  control->Condition = opcodes.Condition;
  if (Is(control->Opcode, IfrOp::Checkbox)) control->Type = GetCheckboxControlType(control->Opcode);

  VariableRecord* variable = lists.Variable(control->VariableIndex);
  if (variable != nullptr && variable->HiiHandle == nullptr) variable->HiiHandle = entry.HiiHandle;
  return control;
}

EFI_STATUS AddStoredPage(SetupLists& lists, const PageRecord& stored, const FormSetEntry* entry, RootPage& root) {
  PageHead head = stored;
  head.HiiHandle = nullptr;
  if (entry != nullptr && !entry->UsesStoredPages) return lists.AddPage(head).Status();

  if (entry != nullptr) head.HiiHandle = entry->HiiHandle;
  Vector<ControlRecord*> controls;
  TRY(controls.Reserve(stored.Controls.size()));
  for (const ControlRecord* control : stored.Controls) {
    TRY(controls.Append(TRY(entry != nullptr ? CopyBound(lists, *control, *entry) : CopyUnbound(lists, *control))));
  }
  TRY(lists.AddPage(head, controls));
  return IsTopLevelForm(head) ? root.AddGoto(lists, head, true) : EFI_SUCCESS;
}

}  // namespace

Result<ControlRecord*> CopyUnbound(SetupLists& lists, const ControlRecord& stored) {
  ControlRecord* control = TRY(lists.CopyControl(stored));
  control->Opcode = nullptr;
  control->Condition = nullptr;
  return control;
}

EFI_STATUS AddStoredPages(SetupLists& lists, std::span<FormSetEntry> formSets, RootPage& root) {
  const SetupLists& stored = gSetupData.Lists;
  for (const VariableRecord* variable : stored.Variables()) TRY(AddVariableRecord(lists, *variable));
  for (const GuidRecord* guid : stored.Guids()) TRY(lists.AddGuid(*guid));
  TRY(root.Create(lists));

  Vector<FormSetEntry*> owners = TRY(Vector<FormSetEntry*>::WithSize(stored.PageCount()));
  for (size_t page = 1; page < stored.PageCount(); ++page) {
    owners[page] = FindFormSetOfForm(formSets, *stored.Page(page));
    if (owners[page] != nullptr) TRY(owners[page]->Pages.Append(page));
  }
  for (FormSetEntry& entry : formSets) entry.UsesStoredPages = !entry.Pages.empty() && StoredPagesFit(entry);
  for (size_t page = 1; page < stored.PageCount(); ++page) {
    TRY(AddStoredPage(lists, *stored.Page(page), owners[page], root));
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
