#include "core/post/PostScreen.h"

#include <algorithm>

#include "assets/Pictures.h"
#include "browser/security/Passwords.h"
#include "core/HookTable.h"
#include "core/Mouse.h"
#include "core/boot/HotKeys.h"
#include "core/lib/ByteReader.h"
#include "core/lib/Event.h"
#include "core/lib/FirmwareFile.h"
#include "core/lib/Services.h"
#include "core/post/BootGraphics.h"
#include "core/post/PlatformLanguages.h"
#include "core/post/PostMessages.h"
#include "core/post/PostStatus.h"
#include "core/post/QuietBoot.h"
#include "core/post/SignOn.h"
#include "core/post/TextCells.h"
#include "platform/SetupVariable.h"
#include "platform/uefi/ConsoleControl.h"
#include "platform/uefi/GraphicsOutput.h"
#include "platform/uefi/SimpleTextInput.h"
#include "platform/uefi/SimpleTextOutput.h"

namespace foyer {
namespace {

constexpr uint64_t HotkeyPeriod = Milliseconds(500);

constinit bool gInitialized = false;
constinit bool gStarted = false;
constinit bool gHandedOver = false;
constinit Event gHotkeyTimer;

bool IsLogoShown() { return gQuietBoot && LocateGraphicsOutput() != nullptr; }

/// A smaller console shrinks the text screen. A larger one is switched to its size, unless only the logo is to show.
void FitConsoleAndScreen(bool switchLarger) {
  const TextScreenSize console = QueryConsoleSize().ValueOr(BasicTextScreen);
  if (console.Columns <= gTextScreen.Columns || console.Rows <= gTextScreen.Rows) {
    ResizeTextScreen({std::min(console.Columns, gTextScreen.Columns), std::min(console.Rows, gTextScreen.Rows)});
  } else if (switchLarger) {
    SetConsoleTextMode();
  }
}

/// At the top left of the text area, which is centred on the screen. Answers the number of rows that it covers.
size_t DrawTextScreenLogo() {
  if (LocateGraphicsOutput() == nullptr) return 0;
  const auto logo = ReadFirmwareSection(Picture::PostLogo);
  if (!logo) return 0;

  const Extent textArea = {static_cast<int>(gTextScreen.Columns * CellWidth),
                           static_cast<int>(gTextScreen.Rows * CellHeight)};
  const Point corner = Rect::At({}, CurrentResolution()).Centered(textArea);
  MouseSuspend();
  const Extent size = DrawImage(*logo, {ImageAlignment::LeftTop, corner.X, corner.Y}, ModeChange::Forbidden).ValueOr();
  InvalidateBgrt();
  return (size.Height + CellHeight - 1) / CellHeight;
}

void InitPostScreen() {
  gInitialized = true;
  InitPlatformLanguage();
  gQuietBoot = ReadAt<BrowserSettings>(ReadPasswordRecord().ValueOr()).ValueOr().QuietBoot != 0;
  FitConsoleAndScreen(!gQuietBoot);
  ShowSignOn();

  if (IsLogoShown()) {
    gPostStatus = PostStatus::QuietBoot;
    SwitchConsoleToGraphics();
    CallQuietBootLogoHook();
    ActivatePostProgressBar();
  }
  if (gSystemTable->ConOut == nullptr) return;
  if (!IsLogoShown()) {
    StopImageAnimations();
    DrawPostScreenLogo();
  }
  CallSignOnDoneHook();
}

struct ScreenPicture {
  Extent Size;
  Vector<uint32_t> Pixels;
};

/// Only the logo needs saving: the text screen can be drawn again.
ScreenPicture SaveScreenPicture() {
  if (!IsLogoShown()) return {};
  const Extent size = CurrentResolution();
  return {size, ReadScreenArea(Rect::At({}, size)).ValueOr()};
}

void RestoreScreenPicture(const ScreenPicture& picture) {
  MouseSuspend();
  if (!IsLogoShown()) {
    StopImageAnimations();
    DrawPostScreenLogo();
  } else if (!picture.Pixels.empty()) {
    SwitchConsoleToGraphics();
    RestoreImageGraphicsMode();
    BltImageAligned(picture.Pixels, picture.Size, {});
  }
  MouseRefresh();
}

void StartHotkeyTimer() {
  if (gHotkeyTimer || gHandedOver) return;
  const auto check = [](EFI_EVENT, void*) {
    if (!gHotkeyTimerPaused) CallCheckHotkeysHook();
  };
  gHotkeyTimer = CreateTimerEvent(check, nullptr, TimerPeriodic, HotkeyPeriod).ValueOr();
  if (gHotkeyTimer) gHotkeyTimer.Signal();
}

void StartPostScreen() {
  gStarted = true;
  LoadKeyOptions();
  KeepPostScreen([] { return CallPostScreenReadyHook(); });
  StartHotkeyTimer();
}

/// One of the protocols that appear while the platform connects its devices.
struct ConsoleWatch {
  EFI_GUID Protocol;
  bool (*IsUsable)() = nullptr;
  /// The screen comes up when all that are needed have arrived.
  bool Needed = false;
  bool Arrived = false;
  Event Notification;
};

/// Keys are read through the system table's console-in handle, so it must be the one of its console input.
bool AdoptKeyboard() {
  if (gSystemTable->ConIn == nullptr) return false;
  for (const EFI_HANDLE handle : LocateHandles(EFI_SIMPLE_TEXT_INPUT_PROTOCOL::Guid).ValueOr()) {
    if (HandleProtocol<EFI_SIMPLE_TEXT_INPUT_PROTOCOL>(handle) != gSystemTable->ConIn) continue;
    gSystemTable->ConsoleInHandle = handle;
    UpdateTableCrc(gSystemTable->Hdr);
  }
  return true;
}

constinit ConsoleWatch gConsoleWatches[] = {
    {EFI_GRAPHICS_OUTPUT_PROTOCOL::Guid, [] { return LocateGraphicsOutput() != nullptr; }, true},
    {.Protocol = EFI_CONSOLE_CONTROL_PROTOCOL::Guid, .Needed = true},
    {EFI_SIMPLE_TEXT_INPUT_PROTOCOL::Guid, AdoptKeyboard},
    {.Protocol = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::Guid, .Needed = true},
    {MouseDriverProtocol::Guid},
};

void ConsoleProtocolNotify(EFI_EVENT, void* context) {
  auto& watch = *static_cast<ConsoleWatch*>(context);
  if (watch.Arrived || gPostStatus >= PostStatus::EnteringSetup || !LocateHandles(watch.Protocol)) return;
  watch.Arrived = watch.IsUsable == nullptr || watch.IsUsable();

  const auto isMissing = [](const ConsoleWatch& other) { return other.Needed && !other.Arrived; };
  if (!watch.Arrived || std::ranges::any_of(gConsoleWatches, isMissing)) return;
  if (!gInitialized) InitPostScreen();
  if (gSystemTable->ConIn != nullptr) StartPostScreen();
}

constinit Event gGraphicsOutputWatch;

}  // namespace

EFI_STATUS RegisterConsoleNotifications() {
  const auto locate = [](EFI_EVENT, void*) { LocateGraphicsOutput(); };
  gGraphicsOutputWatch = TRY(RegisterProtocolNotifyCallback(EFI_GRAPHICS_OUTPUT_PROTOCOL::Guid, locate, nullptr));
  LocateGraphicsOutput();

  for (ConsoleWatch& watch : gConsoleWatches) {
    watch.Notification = RegisterProtocolNotifyCallback(watch.Protocol, ConsoleProtocolNotify, &watch).ValueOr();
    // It may have been installed already.
    if (watch.Notification) watch.Notification.Signal();
  }
  return EFI_SUCCESS;
}

void EnsurePostScreen() {
  if (!gInitialized) InitPostScreen();
  if (!gStarted) StartPostScreen();
}

void KeepPostScreen(FunctionRef<bool()> drawsOver) {
  const ScreenPicture picture = SaveScreenPicture();
  if (drawsOver()) RestoreScreenPicture(picture);
}

constinit bool gHotkeyTimerPaused = false;

void StopHotkeyTimer() {
  gHandedOver = true;
  gHotkeyTimer.Close();
}

void DrawPostScreenLogo() {
  if (gSystemTable->ConOut == nullptr) return;
  // Once the hand-over has begun, leaving the logo does not turn the phase back.
  if (gPostStatus < PostStatus::Waiting) gPostStatus = PostStatus::TextScreen;
  SwitchConsoleToText();
  FitConsoleAndScreen(true);
  ClearConsole(NormalText);
  ShowPostMessagesBelow(DrawTextScreenLogo());
  CallPostLogoDrawnHook();
  MouseRefresh();
}

}  // namespace foyer
