#include "core/post/Display.h"

#include <optional>

#include "core/lib/DevicePath.h"
#include "core/lib/Services.h"
#include "core/post/BootGraphics.h"
#include "platform/uefi/ConsoleControl.h"
#include "platform/uefi/EdidActive.h"
#include "platform/uefi/GraphicsOutput.h"

namespace foyer {

constinit EFI_GRAPHICS_OUTPUT_PROTOCOL* gGraphicsOutput = nullptr;

namespace {

constexpr Extent FallbackResolution = {1024, 768};

/// A display's identification, up to the visible size in its first detailed timing.
struct [[gnu::packed]] EdidHead {
  static constexpr uint8_t PreferredTimingIsNative = 2;

  /// The upper four bits of `Active` lie in the high half of `HighBits`.
  struct [[gnu::packed]] Axis {
    uint8_t Active;
    uint8_t Blanking;
    uint8_t HighBits;

    int Pixels() const { return (HighBits >> 4) << 8 | Active; }
  };

  uint8_t Identity[24];
  uint8_t Features;
  uint8_t ColorsAndStandardTimings[29];
  uint16_t PixelClock;
  Axis Horizontal;
  Axis Vertical;
};
static_assert(offsetof(EdidHead, Horizontal) == 56 && offsetof(EdidHead, Vertical) == 59);

Extent ResolutionOf(const EFI_GRAPHICS_OUTPUT_MODE_INFORMATION& mode) {
  return {static_cast<int>(mode.HorizontalResolution), static_cast<int>(mode.VerticalResolution)};
}

struct ModeChoice {
  uint32_t Number;
  int64_t Distance;
};

/// The first of the modes whose width and height differ least from the wanted ones.
Result<ModeChoice> FindNearestMode(Extent wanted) {
  auto* output = LocateGraphicsOutput();
  if (output == nullptr) return EFI_UNSUPPORTED;
  const auto gap = [](int64_t first, int64_t second) { return first > second ? first - second : second - first; };

  Result<ModeChoice> best = EFI_NOT_FOUND;
  for (uint32_t number = 0; number < output->Mode->MaxMode; ++number) {
    UINTN size = 0;
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* info = nullptr;
    if (Failed(output->QueryMode(output, number, &size, &info))) continue;
    const Extent mode = ResolutionOf(*Owned(info));
    const int64_t distance = gap(mode.Width, wanted.Width) + gap(mode.Height, wanted.Height);
    if (!best || distance < best->Distance) best = ModeChoice{number, distance};
  }
  return best;
}

EFI_STATUS SetGraphicsModeByResolution(Extent wanted) {
  const ModeChoice mode = TRY(FindNearestMode(wanted));
  if (mode.Distance != 0) return EFI_NOT_FOUND;
  return CurrentResolution() == wanted ? EFI_SUCCESS : gGraphicsOutput->SetMode(gGraphicsOutput, mode.Number);
}

void SetConsoleMode(EFI_CONSOLE_CONTROL_SCREEN_MODE mode) {
  if (auto* control = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>()) control->SetMode(control, mode);
}

}  // namespace

EFI_GRAPHICS_OUTPUT_PROTOCOL* LocateGraphicsOutput() {
  // The console's own aggregate has no device path, and exists even when no display does.
  bool onDevice = false;
  for (const EFI_HANDLE handle : LocateHandles(EFI_GRAPHICS_OUTPUT_PROTOCOL::Guid).ValueOr()) {
    onDevice |= DevicePathView::OfHandle(handle).Ok();
  }
  gGraphicsOutput = onDevice ? LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() : nullptr;
  return gGraphicsOutput;
}

Extent CurrentResolution() {
  return gGraphicsOutput != nullptr ? ResolutionOf(*gGraphicsOutput->Mode->Info) : Extent{};
}

EFI_STATUS SetNearestGraphicsMode(Extent wanted) {
  const ModeChoice mode = TRY(FindNearestMode(wanted));
  return gGraphicsOutput->SetMode(gGraphicsOutput, mode.Number);
}

EFI_STATUS SetNativeGraphicsMode() {
  const auto* display = LocateProtocol<EFI_EDID_ACTIVE_PROTOCOL>();
  const auto edid = ReadAt<EdidHead>(display != nullptr ? ByteSpan(display->Edid, display->SizeOfEdid) : ByteSpan());
  if (edid) {
    if ((edid->Features & EdidHead::PreferredTimingIsNative) == 0) return EFI_UNSUPPORTED;
    if (Succeeded(SetGraphicsModeByResolution({edid->Horizontal.Pixels(), edid->Vertical.Pixels()})))
      return EFI_SUCCESS;
  }
  return SetGraphicsModeByResolution(FallbackResolution);
}

void FillScreenArea(Rect area, uint32_t color) {
  if (LocateGraphicsOutput() == nullptr) return;
  area = area.Intersect(Rect::At({}, CurrentResolution()));
  if (area.Empty()) return;
  gGraphicsOutput->Blt(gGraphicsOutput, reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(&color), EfiBltVideoFill, 0, 0,
                       area.X, area.Y, area.Width, area.Height, 0);
}

Result<Vector<uint32_t>> ReadScreenArea(Rect area) {
  if (LocateGraphicsOutput() == nullptr) return EFI_UNSUPPORTED;
  if (area.Empty()) return EFI_INVALID_PARAMETER;
  auto pixels = TRY(Vector<uint32_t>::Uninitialized(static_cast<size_t>(area.Width) * area.Height));
  TRY(gGraphicsOutput->Blt(gGraphicsOutput, reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(pixels.data()),
                           EfiBltVideoToBltBuffer, area.X, area.Y, 0, 0, area.Width, area.Height, 0));
  return pixels;
}

Rect SendPixels(const uint32_t* pixels, Rect place, Rect part) {
  const Rect shown = part.MovedBy(place.Origin()).Intersect(Rect::At({}, CurrentResolution()));
  if (shown.Empty()) return {};
  auto* source = reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(const_cast<uint32_t*>(pixels));
  gGraphicsOutput->Blt(gGraphicsOutput, source, EfiBltBufferToVideo, shown.X - place.X, shown.Y - place.Y, shown.X,
                       shown.Y, shown.Width, shown.Height, place.Width * sizeof(*source));
  return shown;
}

void ClearGraphicsScreen() { FillScreenArea({0, 0, INT32_MAX, INT32_MAX}, 0); }

void SwitchConsoleToText() { SetConsoleMode(EfiConsoleControlScreenText); }

void SwitchConsoleToGraphics() { SetConsoleMode(EfiConsoleControlScreenGraphics); }

void LeaveGraphicsConsole() {
  auto* control = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
  auto mode = EfiConsoleControlScreenText;
  if (control != nullptr) control->GetMode(control, &mode, nullptr, nullptr);
  if (mode != EfiConsoleControlScreenGraphics) return;
  SwitchConsoleToText();
  InvalidateBgrt();
}

}  // namespace foyer
