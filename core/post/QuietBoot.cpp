#include "core/post/QuietBoot.h"

#include <algorithm>
#include <bit>

#include "assets/Pictures.h"
#include "core/Mouse.h"
#include "core/lib/FirmwareFile.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "core/post/BootGraphics.h"
#include "core/post/PostStatus.h"
#include "core/post/TextCells.h"
#include "platform/uefi/HiiFont.h"
#include "platform/uefi/OemBadging.h"

namespace foyer {
namespace {

using BltPixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

constexpr uint32_t BarBackground = 0x000000;
constexpr uint32_t BarColor = 0xC0C0C0;
constexpr int BarFrameWidth = 2;

struct PostProgressBar {
  Rect Bounds;
  int StepWidth = 0;
  int64_t Position = 0;
  bool Initialized = false;
  bool Active = false;
};

constinit PostProgressBar gProgressBar;

struct Badge {
  Buffer Image;
  ImagePlacement Placement;
};

Result<Badge> NextBadge(EFI_OEM_BADGING_PROTOCOL& driver, uint32_t& instance) {
  uint32_t format = 0;
  uint32_t alignment = 0;
  uint8_t* data = nullptr;
  UINTN size = 0;
  UINTN x = 0;
  UINTN y = 0;
  TRY(driver.GetImage(&driver, &instance, &format, &data, &size, &alignment, &x, &y));
  return Badge{Buffer::Adopt(data, size), {ImageAlignment{alignment}, static_cast<INTN>(x), static_cast<INTN>(y)}};
}

struct TextImage {
  Extent Size;
  Vector<uint32_t> Pixels;
};

/// Draws into `*image`, which the font allocates when it is null, and answers the size of the first row.
Result<Extent> RenderText(const CHAR16* text, const EFI_FONT_DISPLAY_INFO& font, EFI_IMAGE_OUTPUT** image) {
  EFI_HII_ROW_INFO* rowArray = nullptr;
  UINTN count = 0;
  TRY(gHii.Font->StringToImage(gHii.Font, EFI_HII_OUT_FLAG_WRAP, text, &font, image, 0, 0, &rowArray, &count, nullptr));
  const auto rows = Vector<EFI_HII_ROW_INFO>::Adopt(rowArray, count);
  if (rows.empty()) return Extent{};
  return Extent{static_cast<uint16_t>(rows[0].LineWidth), static_cast<uint16_t>(rows[0].LineHeight)};
}

Result<TextImage> HiiStringToImage(const CHAR16* text, uint32_t foreground, uint32_t background) {
  const EFI_FONT_DISPLAY_INFO font = {std::bit_cast<BltPixel>(foreground), std::bit_cast<BltPixel>(background),
                                      EFI_FONT_INFO_SYS_FONT | EFI_FONT_INFO_SYS_SIZE | EFI_FONT_INFO_SYS_STYLE};
  EFI_IMAGE_OUTPUT* image = nullptr;
  TextImage made = {TRY(RenderText(text, font, &image))};
  if (const Owned trial(image); trial) FreePool(trial->Image.Bitmap);
  if (made.Size.Empty()) return TextImage{};

  made.Pixels = TRY(Vector<uint32_t>::WithSize(static_cast<size_t>(made.Size.Width) * made.Size.Height));
  EFI_IMAGE_OUTPUT target = {static_cast<uint16_t>(made.Size.Width),
                             static_cast<uint16_t>(made.Size.Height),
                             {reinterpret_cast<BltPixel*>(made.Pixels.data())}};
  image = &target;
  TRY(RenderText(text, font, &image));
  return made;
}

}  // namespace

void DrawQuietBootLogo() {
  SetNativeGraphicsMode();
  const auto logo = ReadFirmwareSection(Picture::DefaultLogo);
  MouseSuspend();

  StartTrackingDrawnArea();
  const bool logoDrawn = logo && DrawImage(*logo, {ImageAlignment::Center}, ModeChange::Allowed);
  const bool badgesDrawn = DrawOemBadges(logoDrawn ? ModeChange::Forbidden : ModeChange::Allowed);
  if ((logoDrawn || !logo) && badgesDrawn) PublishScreenAsBgrt();
  MouseRefresh();
}

bool DrawOemBadges(ModeChange modeChange) {
  bool allDrawn = true;
  for (const EFI_HANDLE handle : LocateHandles(EFI_OEM_BADGING_PROTOCOL::Guid).ValueOr()) {
    auto* driver = HandleProtocol<EFI_OEM_BADGING_PROTOCOL>(handle);
    if (driver == nullptr) continue;
    uint32_t instance = 0;
    while (const auto badge = NextBadge(*driver, instance)) {
      if (DrawImage(badge->Image, badge->Placement, modeChange)) {
        modeChange = ModeChange::Forbidden;
      } else {
        allDrawn = false;
      }
    }
  }
  return allDrawn;
}

EFI_STATUS DrawQuietBootText(const CHAR16* text, ImagePlacement placement, uint32_t foreground, uint32_t background) {
  if (!gQuietBoot || LocateGraphicsOutput() == nullptr) return EFI_UNSUPPORTED;
  if (text == nullptr || *text == 0) return EFI_SUCCESS;
  const TextImage image = TRY(HiiStringToImage(text, foreground, background));
  BltImageAligned(image.Pixels, {image.Size.Width, std::min<int>(image.Size.Height, CellHeight)}, placement);
  return EFI_SUCCESS;
}

EFI_STATUS InitPostProgressBar(UINTN x, UINTN y, UINTN width, UINTN height, UINTN steps) {
  if (steps == 0) return EFI_INVALID_PARAMETER;
  const auto pixels = [](UINTN count) { return static_cast<int>(std::min<UINTN>(count, UINT16_MAX)); };
  gProgressBar = {.Bounds = {pixels(x), pixels(y), pixels(width / steps * steps), pixels(height)},
                  .StepWidth = pixels(width / steps),
                  .Position = gProgressBar.Position,
                  .Initialized = true};
  return EFI_SUCCESS;
}

void ActivatePostProgressBar() {
  gProgressBar.Active = true;
  DrawPostProgressBar();
}

EFI_STATUS DrawPostProgressBar() {
  if (!gProgressBar.Initialized) return EFI_UNSUPPORTED;
  const Rect bar = gProgressBar.Bounds;
  gProgressBar.Position += gProgressBar.StepWidth;
  if (!gProgressBar.Active || !gQuietBoot || gProgressBar.Position > bar.Width) return EFI_SUCCESS;

  FillScreenArea(bar, BarBackground);
  for (const Rect part : {Rect{bar.X, bar.Y, static_cast<int>(gProgressBar.Position), bar.Height},
                          Rect{bar.X, bar.Y, bar.Width, BarFrameWidth},
                          Rect{bar.X, bar.Bottom() - BarFrameWidth, bar.Width, BarFrameWidth},
                          Rect{bar.X, bar.Y, BarFrameWidth, bar.Height},
                          Rect{bar.Right() - BarFrameWidth, bar.Y, BarFrameWidth, bar.Height}}) {
    FillScreenArea(part, BarColor);
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
