// The items of the Setup form set that change several settings at once. Like any edit, these last only if saved.
#include "core/lib/BrowserData.h"
#include "core/lib/Event.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "forms/SetupTokens.h"
#include "platform/SetupVariable.h"
#include "platform/SpecialControls.h"
#include "platform/protocols/BoardFlash.h"
#include "platform/protocols/Boardscope.h"
#include "platform/protocols/BootFlow.h"
#include "platform/protocols/FanTuning.h"
#include "platform/protocols/SetupFavoriteList.h"
#include "platform/protocols/UserDefault.h"
#include "reference/board/setup/SetupDriver.h"

namespace foyer::reference {
namespace {

template <typename Edit>
EFI_STATUS EditSetup(const Edit& edit) {
  SetupVariable setup{};
  TRY(GetBrowserData(MutableBytesOf(setup), &SetupVariableGuid, SetupVariableName));
  edit(setup);
  return SetBrowserData(BytesOf(setup), &SetupVariableGuid, SetupVariableName);
}

/// Zero is "Auto".
template <uint8_t Ratio, uint16_t Watts>
EFI_STATUS ApplyPreset() {
  return EditSetup([](SetupVariable& setup) {
    setup.CpuRatio = Ratio;
    setup.CpuPowerLimit = Watts;
    setup.CpuBurstPowerLimit = Watts + Watts / 4;
  });
}

EFI_STATUS ResetFans() {
  return EditSetup([](SetupVariable& setup) {
    setup.CpuFan.Mode = FanMode::Standard;
    for (ChassisFanSettings& fan : setup.ChassisFans) fan.Mode = FanMode::Standard;
  });
}

/// The editor writes what the user applied into the pending `Setup`, which the page then shows.
EFI_STATUS OpenFanCurves() {
  const auto* editor = TRY(RequireProtocol<FanTuningProtocol>());
  return editor->RunFanTuning();
}

constexpr UINTN FirstProfile = 0;

EFI_STATUS SaveProfile() {
  auto* profiles = TRY(RequireProtocol<UserDefaultProtocol>());
  return profiles->SaveUserDefault(FirstProfile);
}

EFI_STATUS LoadProfile() {
  auto* profiles = TRY(RequireProtocol<UserDefaultProtocol>());
  return profiles->LoadUserDefault(FirstProfile);
}

/// The power-on settings, each with a mark of its own.
constexpr SetupFavoritePair FavoritePairs[] = {
    {SetupToken::Favorite0, 0}, {SetupToken::Favorite1, 1}, {SetupToken::Favorite2, 2},
    {SetupToken::Favorite3, 3}, {SetupToken::Favorite4, 4}, {SetupToken::Favorite5, 5},
};
constexpr SetupFavoriteListProtocol FavoriteList = {FavoritePairs, std::size(FavoritePairs)};

/// The list is published once the user enters setup, which is later than the boot front end looks for it.
constinit Event gSetupEntered;

void PublishFavoriteList(EFI_EVENT /*event*/, void* /*context*/) {
  if (LocateProtocol<SetupFavoriteListProtocol>() == nullptr) static_cast<void>(InstallProtocol(FavoriteList));
}

/// Zero when the dialog is not there.
template <EFI_STATUS (*UserDefaultProtocol::*Operation)()>
EFI_STATUS RunProfileOperation() {
  auto* profiles = TRY(RequireProtocol<UserDefaultProtocol>());
  const auto operation = profiles->*Operation;
  return operation != nullptr ? operation() : EFI_UNSUPPORTED;
}

EFI_STATUS ShowBoardOverview() {
  const auto* overview = TRY(RequireProtocol<BoardscopeProtocol>());
  return overview->ShowBoardscope();
}

EFI_STATUS RunFlashUtility() {
  auto* flash = TRY(RequireProtocol<BoardFlashProtocol>());
  return flash->RunUtility != nullptr ? flash->RunUtility(0) : EFI_NOT_READY;
}

/// Does not come back: the machine restarts to make the copy.
EFI_STATUS StartFlashBackup() {
  auto* flash = TRY(RequireProtocol<BoardFlashProtocol>());
  return flash->BackupPrompt != nullptr ? flash->BackupPrompt() : EFI_NOT_READY;
}

EFI_STATUS PublishPresets() {
  const struct {
    DynamicGotoHeader Header{.Count = 3};
    DynamicGoto Entries[3] = {{gSetupFormsHandle, SetupToken::StockPreset, SetupToken::StockPresetHelp},
                              {gSetupFormsHandle, SetupToken::EfficientPreset, SetupToken::EfficientPresetHelp},
                              {gSetupFormsHandle, SetupToken::FastPreset, SetupToken::FastPresetHelp}};
  } presets;
  return WriteVariable(u"DynamicGotos", DynamicGotosGuid, VolatileBoot, BytesOf(presets));
}

}  // namespace

EFI_STATUS StartSetupActions() {
  TRY(OnQuestion(BoardQuestion::StockPreset, ApplyPreset<0, 0>, EFI_BROWSER_ACTION_CHANGED));
  TRY(OnQuestion(BoardQuestion::EfficientPreset, ApplyPreset<32, 64>, EFI_BROWSER_ACTION_CHANGED));
  TRY(OnQuestion(BoardQuestion::FastPreset, ApplyPreset<44, 140>, EFI_BROWSER_ACTION_CHANGED));
  TRY(OnQuestion(BoardQuestion::ResetFans, ResetFans));
  TRY(OnQuestion(BoardQuestion::FanCurves, OpenFanCurves));
  TRY(OnQuestion(BoardQuestion::SaveProfile, SaveProfile));
  TRY(OnQuestion(BoardQuestion::LoadProfile, LoadProfile));
  gSetupEntered = TRY(RegisterProtocolNotifyCallback(SetupEnterEventGuid, PublishFavoriteList, nullptr));
  TRY(OnQuestion(BoardQuestion::SaveProfileToDisk, RunProfileOperation<&UserDefaultProtocol::SaveProfileToDisk>));
  TRY(OnQuestion(BoardQuestion::LoadProfileFromDisk, RunProfileOperation<&UserDefaultProtocol::LoadProfileFromDisk>));
  TRY(OnQuestion(BoardQuestion::ShowBoardscope, ShowBoardOverview));
  TRY(OnQuestion(BoardQuestion::FlashUtility, RunFlashUtility));
  TRY(OnQuestion(BoardQuestion::FlashBackup, StartFlashBackup));
  return PublishPresets();
}

}  // namespace foyer::reference
