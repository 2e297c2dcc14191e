// The compositor's one screen. Layers are composed into a picture that is never cleared, and only the rectangles of
// layers under which that picture changed are sent to the graphics output.
#pragma once

#include "core/lib/FunctionRef.h"
#include "graphics/Layout.h"
#include "graphics/screen/Layer.h"
#include "platform/protocols/MousePointerRecord.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;

namespace foyer {

/// A smaller video mode shows a part of the screen, which follows the mouse pointer.
inline constexpr Extent MinimumScreenSize = {1024, 768};

/// Without a running screen its size is 0, its buffers are empty and its layout is the small one.
struct GraphicsScreen {
  int Width = 0;
  int Height = 0;
  /// What the video memory holds, but for the mouse pointer.
  PixelBuffer LastFlushed;
  MousePointerRecord Pointer = {};
  const ScreenLayout* Layout = &Layout1024;
  /// At the bottom of the list, once `CreateBackgroundLayers` has filled it.
  GraphicsLayer Background{AfterFlush::Hide};

  bool IsRunning() const { return !LastFlushed.Empty(); }
  Extent Size() const { return {Width, Height}; }
  Rect Bounds() const { return {0, 0, Width, Height}; }
};

extern GraphicsScreen gGraphicsScreen;

inline const ScreenLayout& ActiveLayout() { return *gGraphicsScreen.Layout; }
inline FontSize BodyFont() { return ActiveLayout().Font; }

/// Makes a screen for the output's current mode, picks its layout and speeds up the platform's timer. The variable must
/// outlive the screen: it is read again for every update. Flows call `StartGraphicsScreen`, which does this and more.
[[nodiscard]] EFI_STATUS InitGraphicsScreen(EFI_GRAPHICS_OUTPUT_PROTOCOL* const& output);
/// Empties the layer list and puts the timer back. Does nothing without a screen.
void FreeGraphicsScreen();

/// Composes the visible layers and sends what changed.
void UpdateScreen();
/// Moves the view of a screen that is larger than its video mode, if the pointer has come to its edge.
void FollowPointer();
/// Has the next update move that view up or down to the row that the keyboard has moved to.
void FollowFocus(Rect row);

/// Someone else has drawn on the display: the next time the background is laid down, all of the screen is sent.
void ForgetVideoContents();

/// Keeps timer notifications from drawing for a scope. The compositor, the fonts and the picture cache hold one inside
/// their own operations; a flow holds one while it draws objects that a timer draws too.
class [[nodiscard]] DrawingGuard {
 public:
  DrawingGuard();
  DrawingGuard(const DrawingGuard&) = delete;
  DrawingGuard& operator=(const DrawingGuard&) = delete;
  ~DrawingGuard();
};

/// The only way for a notification function to draw. Runs `draw` and updates the screen, or answers false when there is
/// no screen or the code that it interrupted was drawing.
bool DrawFromTimer(FunctionRef<void()> draw);

}  // namespace foyer
