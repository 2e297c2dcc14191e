#include "core/boot/BootOptions.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "core/boot/BootFlow.h"
#include "core/boot/HotKeys.h"
#include "core/boot/LegacyGroups.h"
#include "core/boot/LegacyOrderEditor.h"
#include "core/boot/NumberedVariables.h"
#include "core/lib/Variable.h"

namespace foyer {

constinit Vector<BootOption> gBootOptions;
constinit Vector<BootOption> gDriverOptions;
constinit uint16_t gDisabledOrderMarker = UINT16_MAX;
constinit uint16_t gDisabledDriverOrderMarker = UINT16_MAX;

namespace {

Vector<BootOption>& OptionsOf(OptionKind kind) { return kind == OptionKind::Boot ? gBootOptions : gDriverOptions; }

BootOption* FindOption(OptionKind kind, uint16_t number) {
  for (BootOption& option : OptionsOf(kind)) {
    if (option.Number == number) return &option;
  }
  return nullptr;
}

/// A malformed option is left out, which is no failure.
EFI_STATUS AddOption(OptionKind kind, uint16_t number, ByteSpan variable) {
  auto parsed = ParseLoadOption(variable);
  if (!parsed) return parsed.Status() == EFI_OUT_OF_RESOURCES ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;

  BootOption option{.Number = number, .Attributes = parsed->Attributes, .Description = std::move(parsed->Description)};
  option.FilePathList = TRY(Buffer::Copy(parsed->FilePathList));
  option.OptionalData = TRY(Buffer::Copy(parsed->OptionalData));
  return OptionsOf(kind).Append(std::move(option));
}

EFI_STATUS LoadOptions(OptionKind kind) {
  return ForEachNumberedVariable(kind == OptionKind::Boot ? u"Boot" : u"Driver",
                                 [kind](uint16_t number, ByteSpan value) { return AddOption(kind, number, value); });
}

EFI_STATUS LoadFirstBootOption() {
  const auto order = TRY(ReadStoredOrder(OptionKind::Boot));
  if (order.empty()) return EFI_SUCCESS;
  const Buffer value = TRY(GetVariableAlloc(OptionVariableName(OptionKind::Boot, order[0]), EFI_GLOBAL_VARIABLE));
  return AddOption(OptionKind::Boot, order[0], value);
}

uint16_t LargestFreeNumber(OptionKind kind) {
  uint16_t number = UINT16_MAX;
  while (number > 0 && FindOption(kind, number) != nullptr) --number;
  return number;
}

/// The active options as stored, then the active ones that the stored order lacks, then the inactive ones.
EFI_STATUS RebuildOrder(OptionKind kind) {
  const auto stored = TRY(ReadStoredOrder(kind));
  Vector<uint16_t> order;
  const auto listOnce = [&order](uint16_t number) {
    return std::ranges::count(order, number) == 0 ? order.Append(number) : EFI_SUCCESS;
  };

  for (const uint16_t number : stored) {
    const BootOption* option = FindOption(kind, number);
    if (option != nullptr && option->IsActive()) TRY(listOnce(number));
  }
  for (const bool active : {true, false}) {
    for (const BootOption& option : OptionsOf(kind)) {
      if (option.IsActive() == active) TRY(listOnce(option.Number));
    }
  }
  MoveHiddenOptionsLast(kind, order);
  return WriteStoredOrder(kind, order);
}

void RebuildBootOrder() {
  RebuildOrder(OptionKind::Boot);
  SyncLegacyGroups();
  RefreshCachedVariable(FixedVariable::BootOrder);
  RefreshCachedVariable(FixedVariable::LegacyDevOrder);
  PublishCount(u"BootManager", BootManagerVariableGuid, gBootOptions.size());
  PublishCount(u"BootNowCount", BootNowCountGuid, gBootOptions.size());
}

void RebuildDriverOrder() {
  RebuildOrder(OptionKind::Driver);
  PublishCount(u"DriverManager", DriverManagerVariableGuid, gDriverOptions.size());
  RefreshCachedVariable(FixedVariable::DriverOrder);
}

}  // namespace

EFI_STATUS LoadBootOptions() {
  gBootOptions.Reset();
  gDriverOptions.Reset();

  const bool singleAttempt = ReadBootFlow() == BootFlow::SingleAttempt;
  const EFI_STATUS bootStatus = singleAttempt ? LoadFirstBootOption() : LoadOptions(OptionKind::Boot);
  const EFI_STATUS driverStatus = singleAttempt ? EFI_SUCCESS : LoadOptions(OptionKind::Driver);
  gDisabledOrderMarker = LargestFreeNumber(OptionKind::Boot);
  gDisabledDriverOrderMarker = LargestFreeNumber(OptionKind::Driver);
  if (singleAttempt) return bootStatus;

  ReloadKeyOptions();
  // An order that is rebuilt from an incomplete list would lose the user's places for good.
  if (Succeeded(bootStatus)) RebuildBootOrder();
  if (Succeeded(driverStatus)) RebuildDriverOrder();
  return Failed(bootStatus) ? bootStatus : driverStatus;
}

BootOption* FindBootOption(uint16_t number) { return FindOption(OptionKind::Boot, number); }
BootOption* FindDriverOption(uint16_t number) { return FindOption(OptionKind::Driver, number); }

std::u16string_view GetBootOptionName(const BootOption& option) {
  return option.IsLegacy() ? GetLegacyGroupLabel(option) : option.Description.View();
}

void MoveHiddenOptionsLast(OptionKind kind, std::span<uint16_t> order) {
  SwapToEnd(order, [kind](uint16_t number) {
    const BootOption* option = FindOption(kind, number);
    return option != nullptr && option->IsHidden();
  });
}

void SwapToEnd(std::span<uint16_t> list, FunctionRef<bool(uint16_t)> goesLast) {
  size_t kept = 0;
  for (uint16_t& entry : list) {
    if (!goesLast(entry)) std::swap(list[kept++], entry);
  }
}

void PublishCount(const CHAR16* name, const EFI_GUID& vendor, size_t count) {
  WriteVariable(name, vendor, VolatileBoot, BytesOf(static_cast<uint16_t>(count)));
}

}  // namespace foyer
