#include "ui/widgets/Tooltip.h"

#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Lines.h"
#include "ui/UiControl.h"

namespace foyer {
namespace {

constexpr int Padding = 15;
/// From the layout's tooltip position up to the bottom of the text.
constexpr int Lift = 25;

/// Timer actions before the first step of the fade.
constexpr int HoldTicks = 13;
constexpr int TextFadeStep = 10;
constexpr int BubbleFadeStep = 5;
constexpr int FaintestText = 10;

class UiTooltip : public UiControl {
 public:
  EFI_STATUS Initialize(std::u16string_view text);
  EFI_STATUS Draw() override;
  /// EFI_ABORTED when the bubble has faded away.
  EFI_STATUS HandleAction(ActionRecord& action) override;

 private:
  int TextAlpha() const { return OpaqueAlpha - fadeSteps_ * TextFadeStep; }

  GraphicsLayer bubble_{AfterFlush::Hide};
  GraphicsLayer text_{AfterFlush::Hide};
  int holdTicks_ = HoldTicks;
  int fadeSteps_ = 0;
};

constinit Owned<UiTooltip> gUiTooltip;

EFI_STATUS UiTooltip::Initialize(std::u16string_view text) {
  const Rect anchor = ActiveLayout().TooltipRect;
  const int height = TRY(WrapTextToWidth(text, BodyFont(), anchor.Width)).LineCount * BodyFont().LineHeight();
  const Rect textArea = {anchor.X, anchor.Y - Lift - height, anchor.Width, height};
  Bounds = textArea.Inset(-Padding);

  bubble_.SetPixels(TRY(AllocatePixelBuffer(Bounds.Size(), Colors::Selection)));
  bubble_.Position = Bounds.Origin();
  bubble_.LayerAlphaOn = true;

  const TextStyle style = {BodyFont(), TextLayoutFlags::Wrap | TextLayoutFlags::Center, Colors::SelectedText};
  text_.SetPixels(TRY(RenderTextBitmap(textArea.Size(), text, style)));
  text_.Position = textArea.Origin();
  text_.LayerAlphaOn = text_.PerPixelAlpha = true;
  return EFI_SUCCESS;
}

EFI_STATUS UiTooltip::Draw() {
  bubble_.LayerAlpha = OpaqueAlpha - fadeSteps_ * BubbleFadeStep;
  text_.LayerAlpha = TextAlpha();
  BringLayerToTop(bubble_);
  BringLayerToTop(text_);
  return EFI_SUCCESS;
}

EFI_STATUS UiTooltip::HandleAction(ActionRecord& action) {
  if (action.IsKey()) return EFI_UNSUPPORTED;
  if (TextAlpha() <= FaintestText) return EFI_ABORTED;
  if (IsPointInRect(Bounds, action.Mouse.Position)) {
    return std::exchange(fadeSteps_, 0) != 0 ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }
  if (!action.IsTimer()) return EFI_UNSUPPORTED;
  if (holdTicks_ > 0) {
    --holdTicks_;
    return EFI_UNSUPPORTED;
  }
  ++fadeSteps_;
  return EFI_SUCCESS;
}

}  // namespace

void ShowTooltip(std::u16string_view text) {
  gUiTooltip = Make<UiTooltip>().ValueOr();
  if (gUiTooltip && Failed(gUiTooltip->Initialize(text))) DestroyTooltip();
}

void DrawTooltip() {
  if (gUiTooltip) gUiTooltip->Draw();
}

EFI_STATUS OfferToTooltip(ActionRecord& action) {
  if (!gUiTooltip) return EFI_UNSUPPORTED;
  const EFI_STATUS status = gUiTooltip->HandleAction(action);
  if (status != EFI_ABORTED) return status;
  DestroyTooltip();
  return EFI_SUCCESS;
}

void DestroyTooltip() { gUiTooltip.Reset(); }

}  // namespace foyer
