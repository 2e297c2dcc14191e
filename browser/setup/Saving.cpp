#include "browser/setup/Saving.h"

#include <algorithm>

#include "browser/data/Defaults.h"
#include "browser/data/SetupData.h"
#include "browser/data/Storage.h"
#include "browser/forms/Callbacks.h"
#include "browser/forms/Conditions.h"
#include "browser/forms/ControlDefaults.h"
#include "browser/setup/SaveOrders.h"
#include "browser/setup/SetupScreen.h"
#include "core/HookTable.h"
#include "core/boot/LegacyGroups.h"
#include "core/boot/LegacyOrderEditor.h"
#include "core/lib/Debug.h"
#include "core/lib/Language.h"
#include "core/lib/Services.h"
#include "platform/SetupSignals.h"
#include "platform/SetupVariable.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

/// Loading defaults leaves these alone.
constexpr uint32_t VariablesWithoutDefaults[] = {
    FixedVariable::Language,          FixedVariable::UserDefaults,     FixedVariable::HddSecurityState,
    FixedVariable::AddBootOption,     FixedVariable::DeleteBootOption, FixedVariable::LegacyGroupCount,
    FixedVariable::LegacyDeviceCount, FixedVariable::AddDriverOption,  FixedVariable::DeleteDriverOption};

bool PassesChecks() {
  if (CheckNoSubmit()) return false;
  const PageRecord* page = CurrentPageRecord();
  return page == nullptr || !CheckInconsistency(*page);
}

/// A variable that storage does not have starts out with its default.
bool IsUnchanged(uint32_t index) {
  const Buffer stored = ReadVariableByIndex(index);
  return SameBytes(gValueCache.Entry(index), stored.empty() ? gStandardDefaultsCache.Entry(index) : stored.Span());
}

/// A variable of another driver's form set that the driver itself keeps. The setup data's own variables are written
/// whatever the driver holds, since board code reads them from storage.
bool IsKeptByOtherDriver(uint32_t index) {
  const VariableRecord& variable = *GetVariableRecord(index);
  return index >= gSetupData.Lists.VariableCount() && !IsDirectNvramVariable(index, variable) &&
         !Has(variable.Flags, VariableFlags::CacheOnly) && !Has(variable.Flags, VariableFlags::NeverStored);
}

EFI_STATUS SaveVariable(uint32_t index) {
  if (gValueCache.Entry(index).empty()) return EFI_SUCCESS;
  if (index == FixedVariable::BootOrder) return SaveOptionOrder(OptionKind::Boot);
  if (index == FixedVariable::DriverOrder) return SaveOptionOrder(OptionKind::Driver);
  if (index == FixedVariable::LegacyDevOrder) return SaveLegacyDevOrder();
  // A driver may act on every configuration that it is given (a network boot driver adds a boot option each time), so
  // it is given only one that differs from what it holds.
  if (IsKeptByOtherDriver(index) && SameBytes(gValueCache.Entry(index), ReadVariableByIndex(index))) return EFI_SUCCESS;
  const EFI_STATUS status = WriteVariableByIndex(index, gValueCache.Entry(index));
  return Failed(status) && !IsUnchanged(index) ? status : EFI_SUCCESS;
}

bool SaveAllVariables() {
  bool saved = true;
  for (uint32_t index = 0; index < VariableCount(); ++index) {
    const EFI_STATUS status = SaveVariable(index);
    if (Succeeded(status)) continue;
    DebugPrint("Setup: %s was not saved: %r\n", GetVariableRecord(index)->Name, status);
    saved = false;
  }
  return saved;
}

/// The priorities page of a legacy group counts its rows by a variable, which a reload forgets.
void RecountChosenGroup() {
  const BootOption* group = ChosenBbsOption();
  if (group == nullptr) return;
  SetCachedNumber(FixedVariable::LegacyDeviceCount, 0, sizeof(uint16_t), group->LegacyDevices.size());
}

void DropEdits() {
  LoadVariableCache();
  // The language is stored as soon as it is chosen, so it goes back to what it was at entry or at the last save.
  if (!gEntryLanguage.empty() && !SameBytes(ReadVariableByIndex(FixedVariable::Language), gEntryLanguage)) {
    WriteVariableByIndex(FixedVariable::Language, gEntryLanguage);
    AdoptStoredLanguage();
  }
  CallChangesDiscardedHook();
  RecountChosenGroup();
  if (!gSetupValuesSaved) gResetAtExit = false;
  CallbackAllControls(EFI_BROWSER_ACTION_RETRIEVE);
  ShowReplacedValues();
}

/// False when the control has no default to take, or already holds it.
bool CopyCachedDefault(const ControlRecord& control, const VariableCache& defaults) {
  const auto [index, offset, storageWidth] = GetQuestionField(control);
  const size_t width = control.Type == ControlType::OrderedList ? control.DefaultWidth : storageWidth;
  const ByteSpan source = defaults.Entry(index);
  if (width == 0 || offset + width > source.size()) return false;

  switch (index) {
    case FixedVariable::BrowserSettings:
      if (const auto settings = ReadAt<BrowserSettings>(source)) {
        gValueCache.WriteField(index, offsetof(BrowserSettings, QuietBoot), BytesOf(settings->QuietBoot));
      }
      return false;
    case FixedVariable::BootOrder:
    case FixedVariable::DriverOrder: return Succeeded(gValueCache.CopyEntry(index, source));
    case FixedVariable::LegacyDevOrder: {
      auto sorted = SortLegacyDevOrder(source);
      return sorted && Succeeded(gValueCache.SetEntry(index, *std::move(sorted)));
    }
    default: {
      if (std::ranges::count(VariablesWithoutDefaults, index) != 0) return false;
      const ByteSpan value = source.subspan(offset, width);
      // Drivers check what they are told has changed, and some stop to complain about a value they gave us.
      const ByteSpan current = gValueCache.Entry(index);
      if (offset + width <= current.size() && SameBytes(current.subspan(offset, width), value)) return false;
      return Succeeded(gValueCache.WriteField(index, offset, value));
    }
  }
}

void LoadControlDefault(const ControlRecord& control, const VariableCache& defaults) {
  const bool interactive = Has(control.Flags, ControlFlags::Interactive);
  const bool setByDriver =
      interactive && InvokeControlCallback(control, EFI_BROWSER_ACTION_DEFAULT_STANDARD) != EFI_UNSUPPORTED;
  if (Has(control.Flags, ControlFlags::ExpressionDefault)) {
    LoadExpressionDefault(control, true);
  } else if (!setByDriver && CopyCachedDefault(control, defaults) && interactive) {
    InvokeControlCallback(control, EFI_BROWSER_ACTION_CHANGED);
  }
}

void LoadAllControlDefaults(const VariableCache& defaults) {
  const ScopedValue sweep(gInCallbackSweep, true);
  for (size_t index = 0; index < PageCount(); ++index) {
    const PageRecord& page = *GetPageRecord(index);
    if (page.HiiHandle == nullptr) continue;
    for (const ControlRecord* control : page.Controls) {
      if (control->Opcode != nullptr) LoadControlDefault(*control, defaults);
    }
  }
}

}  // namespace

constinit bool gResetAtExit = false;
constinit bool gSetupValuesSaved = false;

bool SaveChanges(const MessageBoxDescriptor& question) {
  if (!Confirm(question) || !PassesChecks()) return false;
  if (gResetAtExit) SetResetPending(true);
  const bool saved = SaveAllVariables();
  // What was written counts as saved, even when a write was refused.
  gSetupValuesSaved = true;
  gEntryLanguage = ReadVariableByIndex(FixedVariable::Language);
  CallChangesSavedHook();
  SignalProtocolEvent(SetupSavedSignalGuid);
  // A refused write is told, and setup stays open with the edit, rather than leave as though all were stored.
  if (!saved) ShowMessageBox({Str::Error, Str::SaveFailed}, MessageBoxType::Ok);
  return saved;
}

bool SaveChangesAndExit() {
  if (!SaveChanges({Str::SaveChangesAndExit, Str::SaveChangesAndExitQuestion})) return false;
  gResetAtExit = true;
  return true;
}

void DiscardChanges() {
  if (Confirm({Str::DiscardChanges, Str::DiscardChangesQuestion})) DropEdits();
}

bool DiscardChangesAndExit() {
  if (!Confirm({Str::DiscardAndExit, Str::DiscardAndExitQuestion})) return false;
  DropEdits();
  gSetupValuesSaved = false;
  return true;
}

EFI_STATUS LoadStandardDefaults() {
  return CallLoadStandardDefaultsHook(gStandardDefaultsCache, {Str::LoadDefaults, Str::LoadDefaultsQuestion});
}

EFI_STATUS LoadDefaultValues(const VariableCache& defaults, const MessageBoxDescriptor& question) {
  if (!Confirm(question)) return EFI_ABORTED;
  LoadAllControlDefaults(defaults);
  RecountChosenGroup();
  gResetAtExit = true;
  CallDefaultsLoadedHook();
  ShowReplacedValues();
  return EFI_SUCCESS;
}

void SetResetPending(bool pending) {
  for (uint32_t index = 0; index < VariableCount(); ++index) {
    if (GetVariableRecord(index)->VarStoreId != ResetPendingVarStoreId) continue;
    SetCachedNumber(index, 0, sizeof(uint16_t), pending);
    return;
  }
}

}  // namespace foyer
