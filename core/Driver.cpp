#include "core/Driver.h"

#include "browser/data/Caches.h"
#include "browser/data/SetupData.h"
#include "browser/setup/FormBrowser.h"
#include "core/Chipset.h"
#include "core/HookTable.h"
#include "core/lib/HiiString.h"
#include "core/lib/Scope.h"
#include "core/lib/Services.h"
#include "core/post/PostManager.h"
#include "core/post/PostScreen.h"
#include "core/post/TextScreen.h"
#include "platform/protocols/BrowserHotKey.h"
#include "platform/uefi/HiiDatabase.h"

namespace foyer {
namespace {

/// Without them the driver still runs, with empty texts.
void RegisterOwnStrings() {
  const auto* packages = HandleProtocol<EFI_HII_PACKAGE_LIST_HEADER>(gImageHandle);
  if (packages == nullptr) return;
  if (Failed(gHii.Database->NewPackageList(gHii.Database, packages, nullptr, &gHiiHandle))) gHiiHandle = nullptr;
}

void UnregisterOwnStrings() {
  if (gHiiHandle != nullptr) gHii.Database->RemovePackageList(gHii.Database, std::exchange(gHiiHandle, nullptr));
}

template <typename Protocol>
void UninstallEvery() {
  for (EFI_HANDLE handle : LocateHandles(Protocol::Guid).ValueOr()) {
    UninstallProtocol(*HandleProtocol<Protocol>(handle), handle);
  }
}

/// Takes back what the members of the driver-init hook have published.
void UndoDriverInitHook() { UninstallEvery<BrowserHotKeyProtocol>(); }

/// From here on other drivers can call in, and the power-on screen can come up.
EFI_STATUS PublishServices() {
  // A driver that nobody can call is of no use resident, so a refused install fails the entry rather than pass unseen.
  EFI_HANDLE handle = TRY(InstallProtocol(gPostManager));
  Finally removePostManager([handle] { UninstallProtocol(gPostManager, handle); });
  TRY(InstallFormBrowser(handle));
  Finally removeFormBrowser(UninstallFormBrowser);
  TRY(RegisterConsoleNotifications());

  removeFormBrowser.Dismiss();
  removePostManager.Dismiss();
  return EFI_SUCCESS;
}

EFI_STATUS BrowserDriverInit() {
  TRY(HiiLibInit());
  RegisterOwnStrings();
  // Undoes what the entry did and no more: the console, which no setup has used yet, stays as the board left it.
  Finally release([] {
    FreeVariableCaches();
    ReleaseSetupData();
    UnregisterOwnStrings();
  });

  ResetScreenBuffers();
  TRY(SetSetupDataPointers(TRY(LocateSetupDataSection(gImageHandle))));
  TRY(LoadVariableCache());

  CallDriverInitHook();
  Finally undoHook(UndoDriverInitHook);
  TRY(PublishServices());

  undoHook.Dismiss();
  release.Dismiss();
  return EFI_SUCCESS;
}

}  // namespace

constinit EFI_HANDLE gImageHandle = nullptr;

EFI_STATUS FoyerEntry(EFI_HANDLE image, EFI_SYSTEM_TABLE* systemTable) {
  gImageHandle = image;
  InitLibraryGlobals(systemTable);
  EnableAcpiIoSpace();
  return BrowserDriverInit();
}

}  // namespace foyer
