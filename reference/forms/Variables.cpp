// The variables that the driver knows by their index. A topic that needs one of its own declares it itself.
#include "core/lib/Variable.h"
#include "platform/protocols/BootFlow.h"
#include "platform/protocols/HddSecurity.h"
#include "reference/forms/BoardForms.h"

namespace foyer::reference {
namespace {

constexpr EFI_GUID ShellItemGuid = "0B9E47A5-31D6-4F82-8C7B-E45A06D3F219"_guid;

/// The settings that no question gives a default.
SetupVariable StockSetup() {
  constexpr FanCurvePoints Curve{{40, 50, 60, 70, 80}, {30, 45, 60, 80}};
  SetupVariable setup{};
  setup.CpuFan.Custom = Curve;
  for (ChassisFanSettings& fan : setup.ChassisFans) fan.Custom = Curve;
  setup.DramReferenceClock = 2;
  setup.DramPowerDown = 2;
  setup.ClockSpread[1] = 2;
  setup.ClockBand = 4;
  return setup;
}

}  // namespace

void BoardForms::DeclareVariables() {
  using enum SpecialKind;
  using Fixed = FixedVariable;

  // An index that the board has no use for still needs a record.
  const auto padTo = [this](uint32_t index) {
    if (index < stores_.size()) throw std::logic_error("the fixed variables are out of order");
    while (stores_.size() < index) {
      const std::string name = "Unused" + std::to_string(stores_.size());
      const VariableFlags nowhere = VariableFlags::CacheOnly | VariableFlags::NeverStored;
      stores_.push_back(Set.EfiStore(name, SetupFormSetGuid, 1, VolatileBoot).Storage(nowhere));
    }
  };
  const auto setting = [&](uint32_t index, const char* name, const EFI_GUID& vendor, size_t size,
                           uint32_t attributes = PersistentRuntime) {
    padTo(index);
    return stores_.emplace_back(Set.EfiStore(name, vendor, size, attributes));
  };
  // Kept by someone else: the pages only look at it.
  const auto state = [&](uint32_t index, const char* name, const EFI_GUID& vendor, size_t size) {
    return setting(index, name, vendor, size, VolatileBoot).Storage(VariableFlags::NeverStored);
  };
  // A state that marks special controls.
  const auto list = [&](uint32_t index, const char* name, const EFI_GUID& vendor, SpecialKind kind, size_t size = 2) {
    SpecialControls.push_back({.Guid = vendor, .Flags = SpecialFlags::ActsByKind, .Kind = kind});
    return state(index, name, vendor, size);
  };

  // A buffer store, since only those can be reached through `GetBrowserData`.
  stores_.push_back(Set.BufferStore("Setup", SetupVariableGuid, sizeof(SetupVariable)).Initial(Pack(StockSetup())));
  setting(Fixed::Language, "PlatformLang", EFI_GLOBAL_VARIABLE, sizeof("en-US"));
  setting(Fixed::Timeout, "Timeout", EFI_GLOBAL_VARIABLE, 2).Initial();
  setting(Fixed::UserDefaults, "UserDefaults", BrowserSettingsVariableGuid, 4, PersistentBoot);
  list(Fixed::DynamicGotos, "DynamicGotos", DynamicGotosGuid, DynamicGotos);
  setting(Fixed::BrowserSettings, "ORVVRBSetup", BrowserSettingsVariableGuid, sizeof(BrowserSettings)).Initial();
  list(Fixed::HddSecurityState, "IDESecDev", IdeSecDevGuid, DiskSecurity, sizeof(IdeSecDev));
  setting(Fixed::BootOrder, "BootOrder", EFI_GLOBAL_VARIABLE, 2);
  setting(Fixed::LegacyDevOrder, "LegacyDevOrder", LegacyDevOrderGuid, 2);
  list(Fixed::BootManager, "BootManager", BootManagerVariableGuid, BootOptions);
  list(Fixed::BootNowCount, "BootNowCount", BootNowCountGuid, BootOptions);
  list(Fixed::LegacyGroupCount, "LegacyDev", LegacyDevOrderGuid, LegacyGroups);
  list(Fixed::LanguageCodes, "PlatformLangCodes", EFI_GLOBAL_VARIABLE, SpecialKind::Languages);
  setting(Fixed::LegacyDeviceCount, "LegacyGroup", LegacyDevOrderGuid, 2, VolatileBoot);
  setting(BoardVariable::AssetTag, "AssetTag", BoardVariableGuid, AssetTagSize).Initial();
  state(Fixed::SystemAccess, "SystemAccess", SystemAccessGuid, 1);
  list(Fixed::DynamicPageCount, "DynamicPageCount", DynamicPageCountGuid, ForeignPages, 8);
  list(Fixed::DriverHealthCount, "DriverHealthCount", DriverHealthCountGuid, HealthDrivers);
  list(Fixed::DriverHealthControllerCount, "DrvHealthCtrlCnt", DrvHealthCtrlCntGuid, HealthControllers, 8);
  list(Fixed::DriverManager, "DriverManager", DriverManagerVariableGuid, DriverOptions);
  setting(Fixed::DriverOrder, "DriverOrder", EFI_GLOBAL_VARIABLE, 2);
  list(BoardVariable::ExitItems, "ExitItems", ExitActionGuid, SpecialKind::Exit).Initial();
  setting(BoardVariable::ResetPending, "ResetPending", SetupFormSetGuid, 2, VolatileBoot)
      .Id(ResetPendingVarStoreId)
      .Initial();
  state(BoardVariable::ShellItem, "ShellItem", ShellItemGuid, 2).Initial();
  // The shell is the firmware file of the row's own name when the board carries one, and otherwise on a disk.
  SpecialControls.push_back({ShellItemGuid, u"\\Shell.efi|\\EFI\\Shell.efi",
                             SpecialFlags::LaunchFirmwareFile | SpecialFlags::LaunchFilePaths});
  padTo(Fixed::Count);
}

}  // namespace foyer::reference
