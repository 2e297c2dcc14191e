#include "board/hooks/BootLogo.h"

#include <string_view>

#include "assets/Pictures.h"
#include "core/Mouse.h"
#include "core/boot/BootFlow.h"
#include "core/lib/Event.h"
#include "core/lib/FirmwareFile.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "core/post/BootGraphics.h"
#include "core/post/Display.h"
#include "core/post/PostImage.h"
#include "core/post/QuietBoot.h"
#include "graphics/image/Image.h"
#include "platform/protocols/LogoStripBackground.h"
#include "platform/protocols/MouseDriver.h"
#include "platform/uefi/GraphicsOutput.h"
#include "platform/uefi/OemBadging.h"
#include "platform/uefi/SimpleTextInput.h"

namespace foyer {
namespace {

constexpr EFI_GUID ConOutReadyEventGroup = "1BB13967-8B24-411B-9828-18D285A9CC4D"_guid;

/// The logo file's sections: each logo is followed by its strip.
enum class LogoInstance : size_t { Default = 0, Chinese = 2 };
constexpr size_t StripOf(LogoInstance logo) { return static_cast<size_t>(logo) + 1; }

constexpr char ChineseLanguage[] = "zh-chs";

constinit Vector<uint32_t> gStripPixels;
constinit LogoStripBackground gStripBackground = {};
constinit bool gConInReadySignalled = false;
constinit Event gConsoleInWatch;

Result<Buffer> ReadLogoSection(size_t instance) {
  return ReadFirmwareSection(Picture::DefaultLogo, EFI_SECTION_RAW, instance);
}

/// The whole variable, terminator included, must be the one language.
bool IsChineseLanguage() {
  char language[sizeof(ChineseLanguage)] = {};
  const auto size = ReadVariableInto(u"PlatformLang", EFI_GLOBAL_VARIABLE, MutableBytesOf(language));
  return size && *size == sizeof(language) &&
         std::string_view(language, sizeof(language)) == std::string_view(ChineseLanguage, sizeof(ChineseLanguage));
}

void SaveStripBackground(Rect place) {
  if (gStripBackground.Pixels != nullptr) return;
  auto pixels = ReadScreenArea(place);
  if (!pixels) return;
  gStripPixels = std::move(*pixels);
  gStripBackground = {gStripPixels.data(), static_cast<uint64_t>(place.X), static_cast<uint64_t>(place.Y),
                      static_cast<uint64_t>(place.Width), static_cast<uint64_t>(place.Height)};
  if (!InstallProtocol(gStripBackground)) {
    gStripBackground = {};
    gStripPixels = {};
  }
}

// A strip that does not fit is left out whole, rather than leaving a background that the screen cannot give back.
void DrawLogoStrip(LogoInstance logo) {
  if (LocateGraphicsOutput() == nullptr) return;
  const Extent screen = CurrentResolution();
  const auto file = ReadLogoSection(StripOf(logo));
  if (!file) return;
  const auto strip = DecodeImage(*file);
  if (!strip || strip->Width > screen.Width || strip->Height > screen.Height) return;

  const Rect place = {screen.Width - strip->Width, screen.Height - strip->Height, strip->Width, strip->Height};
  SaveStripBackground(place);
  SendPixels(strip->Pixels.data(), place, Rect::At({}, place.Size()));
}

void WaitForConsoleOutThenSignal(EFI_EVENT, void*) {
  if (gConInReadySignalled) return;
  if (gSystemTable->ConIn != nullptr) {
    SignalConOutReadyHook();
    gConInReadySignalled = true;
    return;
  }
  if (!gConsoleInWatch) {
    gConsoleInWatch =
        RegisterProtocolNotifyCallback(EFI_SIMPLE_TEXT_INPUT_PROTOCOL::Guid, WaitForConsoleOutThenSignal, nullptr)
            .ValueOr();
  }
}

}  // namespace

EFI_STATUS ScreenInitHook() {
  LogoInstance logo = IsChineseLanguage() ? LogoInstance::Chinese : LogoInstance::Default;
  SetNativeGraphicsMode();
  auto picture = ReadLogoSection(static_cast<size_t>(logo));
  if (!picture && logo == LogoInstance::Chinese) {
    logo = LogoInstance::Default;
    picture = ReadLogoSection(static_cast<size_t>(logo));
  }
  if (LocateProtocol<MouseDriverProtocol>() != nullptr) MouseSuspend();

  StartTrackingDrawnArea();
  ModeChange modeChange = ModeChange::Allowed;
  if (picture && DrawImage(*picture, {ImageAlignment::Center}, ModeChange::Allowed)) {
    modeChange = ModeChange::Forbidden;
    PublishScreenAsBgrt();
  }
  const bool hasBadges = static_cast<bool>(LocateHandles(EFI_OEM_BADGING_PROTOCOL::Guid));
  if (hasBadges) static_cast<void>(DrawOemBadges(modeChange));
  if (!hasBadges && ReadBootFlow() != BootFlow::SingleAttempt) DrawLogoStrip(logo);
  MouseRefresh();
  return EFI_SUCCESS;
}

EFI_STATUS RestoreLogoStripBackground() {
  const auto background = RequireProtocol<LogoStripBackground>();
  if (!background) return background.Status();
  auto* gop = LocateGraphicsOutput();
  if (gop == nullptr) return EFI_NOT_READY;
  const LogoStripBackground& saved = **background;
  return gop->Blt(gop, reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(saved.Pixels), EfiBltBufferToVideo, 0, 0,
                  saved.X, saved.Y, saved.Width, saved.Height, saved.Width * sizeof(*saved.Pixels));
}

void SignalConOutReadyHook() {
  if (gSystemTable->ConIn == nullptr) return WaitForConsoleOutThenSignal(nullptr, nullptr);
  const auto group =
      Event::Create(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, [](EFI_EVENT, void*) {}, nullptr, &ConOutReadyEventGroup);
  if (group) group->Signal();
}

}  // namespace foyer
