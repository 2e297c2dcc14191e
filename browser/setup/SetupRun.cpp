#include "browser/setup/SetupRun.h"

#include "browser/data/Defaults.h"
#include "browser/forms/Callbacks.h"
#include "browser/forms/FormSets.h"
#include "browser/health/DriverHealth.h"
#include "browser/setup/MainLoop.h"
#include "browser/setup/Saving.h"
#include "browser/setup/SetupScreen.h"
#include "core/HookTable.h"
#include "core/Version.h"
#include "core/boot/BootFlow.h"
#include "core/boot/Handoff.h"
#include "core/lib/Language.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "core/post/PostStatus.h"
#include "core/post/TextCells.h"
#include "platform/SetupVariable.h"
#include "platform/uefi/SimpleTextOutput.h"
#include "strings/Tokens.h"
#include "ui/GraphicsSession.h"

namespace foyer {
namespace {

/// By the value of the start-page setting.
constexpr uint16_t StartForms[] = {SetupForm::Main,     SetupForm::Tuning,  SetupForm::Advanced,
                                   SetupForm::Tools,    SetupForm::Monitor, SetupForm::Boot,
                                   SetupForm::Security, SetupForm::Exit,    SetupForm::Favorites};

/// What a boot flow has asked for. It is kept by name, since page indices differ from run to run.
constinit std::optional<StartPage> gStartPage;
constinit bool gSetupRunning = false;

std::optional<size_t> FindPage(StartPage wanted) {
  for (size_t index = 0; index < PageCount(); ++index) {
    const PageRecord& page = *GetPageRecord(index);
    const GuidRecord* formSet = GetGuidRecord(page);
    if (formSet == nullptr || formSet->Class != wanted.Class || formSet->SubClass != wanted.Subclass) continue;
    if (page.FormId == wanted.FormId) return index;
  }
  return {};
}

size_t StartPageIndex() {
  const auto setup = ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid);
  if (setup && setup->StartPage < std::size(StartForms)) {
    if (const auto page = FindPage({SetupFormSetClass, 0, StartForms[setup->StartPage]})) return *page;
  }
  constexpr size_t FirstPage = 1;
  return gStartPage ? FindPage(*gStartPage).value_or(FirstPage) : FirstPage;
}

/// A board that stored an older, shorter form of the browser's settings gets the whole one.
EFI_STATUS WidenBrowserSettings() {
  constexpr uint32_t Index = FixedVariable::BrowserSettings;
  // A record that could not be read is not replaced: it may hold the passwords.
  const Result<Buffer> stored = ReadVariableOrStatus(Index);
  if (stored ? stored->size() >= sizeof(BrowserSettings) : stored.Status() != EFI_NOT_FOUND) return EFI_SUCCESS;
  BrowserSettings settings{};
  CopyBytes(MutableBytesOf(settings), gValueCache.Entry(Index));
  // Should storage refuse it now, a save still writes the whole record, whose passwords the next start then asks for.
  TRY(gValueCache.CopyEntry(Index, BytesOf(settings)));
  TRY(WriteVariableByIndex(Index, BytesOf(settings)));
  gStandardDefaultsCache.ReloadEntry(Index);
  gFailSafeDefaultsCache.ReloadEntry(Index);
  return EFI_SUCCESS;
}

[[noreturn]] void ResetAfterSetup() {
  CallSetupResetHook();
  gRuntimeServices->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  __builtin_trap();
}

EFI_STATUS ShowSetup() {
  TRY(PrepareSetupData());
  CallSetupStartHook();
  return RunSetupScreen(StartPageIndex());
}

/// A hand-over from inside setup goes on with the screen and the edits of the outer run, and leaves them to it.
EFI_STATUS RunNestedSetup() {
  if (!IsSetupScreenOpen()) return EFI_NOT_READY;
  ReenterSetupScreen();
  if (gResetAtExit) ResetAfterSetup();
  return EFI_SUCCESS;
}

}  // namespace

bool IsSetupRunning() { return gSetupRunning; }

void SelectStartPage(StartPage page) {
  if (!FindPage(page)) return;
  gStartPage = page;
  gSetupRequested = true;
}

EFI_STATUS RunSetup() {
  gPostStatus = PostStatus::EnteringSetup;
  gSetupRequested = false;
  EnterSetupUi();
  if (gSetupRunning) return RunNestedSetup();

  const ScopedValue running(gSetupRunning, true);
  const EFI_STATUS status = BrowserTeardown(ShowSetup());
  if (Succeeded(status) && gResetAtExit) ResetAfterSetup();
  return status;
}

EFI_STATUS PrepareSetupData() {
  TRY(ParseAllFormSets());
  CallbackAllControls(EFI_BROWSER_ACTION_FORM_OPEN);
  TRY(LoadDefaults());
  TRY(LoadVariableCache(&gStandardDefaultsCache));
  CallbackAllControls(EFI_BROWSER_ACTION_RETRIEVE);
  WidenBrowserSettings();
  return EFI_SUCCESS;
}

EFI_STATUS BrowserTeardown(EFI_STATUS status) {
  CloseRefreshEvents();
  CallbackAllControls(EFI_BROWSER_ACTION_FORM_CLOSE);
  ForgetCallbackState();
  FreeVariableCaches();
  FreeSetupData();
  FreeDriverHealthList();
  FreeGlyphWidthCache();
  StopGraphicsScreen();
  if (auto* console = gSystemTable->ConOut) {
    console->Reset(console, false);
    console->ClearScreen(console);
    console->EnableCursor(console, true);
  }
  return status;
}

void UpdateVersionString() {
  for (const PlatformLanguage& language : gPlatformLanguages) {
    const String format = HiiGetString(gHiiHandle, TokenOf(Str::VersionText), language.AsciiCode);
    const auto text = Format(format.View(), MajorVersion, MinorVersion, BuildNumber);
    if (!text || *text == format.View()) continue;
    HiiSetStringForLanguage(gHiiHandle, TokenOf(Str::VersionText), language.AsciiCode, text->CStr());
  }
}

}  // namespace foyer
