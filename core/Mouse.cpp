#include "core/Mouse.h"

#include <algorithm>

#include "core/lib/Services.h"
#include "core/post/Display.h"
#include "graphics/screen/Screen.h"

namespace foyer {

constinit MouseDriverProtocol* gMouseDriver = nullptr;

namespace {

/// A driver that lets go of the screen's record need not clear what it filled in, and what that points to may be gone.
void ForgetPointer() {
  MousePointerRecord& pointer = gGraphicsScreen.Pointer;
  pointer.X = pointer.Y = pointer.Sprite = nullptr;
  pointer.Timer = nullptr;
}

}  // namespace

void MouseInit() {
  gMouseDriver = gGraphicsOutput != nullptr ? LocateProtocol<MouseDriverProtocol>() : nullptr;
  if (gMouseDriver == nullptr) return;
  const Extent mode = CurrentResolution();
  const int width = std::max(mode.Width, MinimumScreenSize.Width);
  const int height = std::max(mode.Height, MinimumScreenSize.Height);
  gMouseDriver->SetRange(gMouseDriver, 0, 0, static_cast<uint32_t>(width - 1), static_cast<uint32_t>(height - 1));
}

EFI_STATUS MouseRestore(MousePointerRecord* pointer) {
  return gMouseDriver != nullptr ? gMouseDriver->Attach(gMouseDriver, pointer) : EFI_UNSUPPORTED;
}

EFI_STATUS MouseRefresh() {
  if (gMouseDriver == nullptr) return EFI_SUCCESS;
  gMouseDriver->SetMode(gMouseDriver, 0);
  return gMouseDriver->Refresh(gMouseDriver);
}

void MouseSuspend() {
  if (gMouseDriver != nullptr) gMouseDriver->Stop(gMouseDriver);
}

void MouseStop() {
  if (gMouseDriver == nullptr) return;
  gMouseDriver->Stop(gMouseDriver);
  gMouseDriver->Release(gMouseDriver);
  ForgetPointer();
}

EFI_STATUS MouseGetPosition(MouseRecord& mouse) {
  if (gMouseDriver == nullptr) return EFI_UNSUPPORTED;
  MouseEvent event = MouseEvent::None;
  auto x = static_cast<uint32_t>(mouse.Position.X);
  auto y = static_cast<uint32_t>(mouse.Position.Y);
  int32_t wheel = 0;
  gMouseDriver->GetEvent(gMouseDriver, &event, 0);
  gMouseDriver->GetPosition(gMouseDriver, &x, &y, &wheel);

  // Whatever the driver reports, the arithmetic and the loops that follow stay small. A place beyond any screen is
  // held at its edge, rather than wrapped round to somewhere else on it.
  const auto bounded = [](uint32_t coordinate) { return static_cast<int>(std::min<uint32_t>(coordinate, INT16_MAX)); };
  const Point position = {bounded(x), bounded(y)};
  mouse = {position != mouse.Position, position, event, std::clamp<int>(wheel, INT8_MIN, INT8_MAX)};
  return EFI_SUCCESS;
}

void MouseMoveTo(Point position) {
  if (gMouseDriver == nullptr) return;
  gMouseDriver->SetPosition(gMouseDriver, static_cast<uint32_t>(position.X), static_cast<uint32_t>(position.Y));
}

}  // namespace foyer
