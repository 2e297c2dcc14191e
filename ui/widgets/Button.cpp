#include "ui/widgets/Button.h"

#include <algorithm>

#include "graphics/FvImage.h"
#include "graphics/raster/Effects.h"
#include "graphics/raster/Primitives.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextRuns.h"

namespace foyer {
namespace {

struct Triangle {
  Extent Size;
  Point Corners[3];
};

/// In the order of `ButtonGlyph`.
constexpr Triangle Arrows[] = {
    {{7, 4}, {{0, 0}, {6, 0}, {3, 3}}},
    {{7, 4}, {{3, 0}, {0, 3}, {6, 3}}},
    {{4, 7}, {{0, 3}, {3, 0}, {3, 6}}},
    {{4, 7}, {{0, 0}, {3, 3}, {0, 6}}},
};
constexpr Extent CrossSize = {7, 7};

Result<PixelBuffer> MakeArrowImage(ButtonGlyph glyph, Color color) {
  if (glyph == ButtonGlyph::Cross) {
    PixelBuffer cross = TRY(AllocatePixelBuffer(CrossSize));
    DrawCrossMark(cross, color);
    return cross;
  }
  const Triangle& shape = Arrows[std::to_underlying(glyph)];
  PixelBuffer arrow = TRY(AllocatePixelBuffer(shape.Size));
  DrawTriangle(arrow, shape.Corners[0], shape.Corners[1], shape.Corners[2], color);
  TRY(FloodFillFromCenter(arrow, color, color));
  return arrow;
}

struct Arrangement {
  Point Icon;
  Point Label;
};

Arrangement Arrange(IconPlace place, Extent button, Extent icon, const TextBitmap& text, FontSize font) {
  const MarginPair margins = ActiveLayout().ButtonTextMargins;
  const int side = margins.Horizontal / 2;
  const int base = button.Height - margins.Vertical / 2;
  const Extent label = text.Size();
  const Rect face = Rect::At({}, button);
  Arrangement at = {face.Centered(icon), {face.Centered(label).X, text.CenteredTop(button.Height, font)}};
  switch (place) {
    case IconPlace::Left:
      at.Icon.X = side;
      at.Label.X = (button.Width - label.Width - icon.Width) / 2 + side + icon.Width;
      break;
    case IconPlace::Right:
      at.Icon.X = button.Width - side - icon.Width;
      at.Label.X = (button.Width - side - label.Width - icon.Width) / 2;
      break;
    case IconPlace::Above:
      at.Label.Y = base - label.Height;
      at.Icon.Y = at.Label.Y - icon.Height;
      break;
    case IconPlace::Below:
      at.Icon.Y = button.Height - margins.Vertical - icon.Height;
      at.Label.Y = base - label.Height - icon.Height;
      break;
    case IconPlace::None:
    case IconPlace::Center: break;
  }
  return at;
}

Result<TextBitmap> RenderLabel(std::u16string_view text, FontSize font, Color color) {
  if (!HasTextEscapes(text)) return RenderGlyphString(text, font, color);
  const Vector<TextRun> runs = TRY(SplitColorRuns(text, font, color));
  if (runs.empty()) return TextBitmap();
  return RenderGlyphString(runs[0].Text, font, runs[0].Foreground);
}

}  // namespace

UiButton::UiButton() : font_(BodyFont()) {
  styles_[Highlighted].Shape = styles_[Normal].Shape | ShapeStyle::InnerOutline;
}

EFI_STATUS UiButton::SetFocus(bool focus) {
  Change(Focused, focus);
  return EFI_SUCCESS;
}

void UiButton::SetDimensions(Extent size) { Change(Bounds, Rect::At(Bounds.Origin(), size)); }

void UiButton::SetFaces(std::span<const EFI_GUID> files) {
  faceCount_ = std::min(files.size(), faces_.size());
  for (size_t look = 0; look < faceCount_; ++look) {
    const FvImage picture = LoadFvImage(files[look]);
    faces_[look] = picture.Pixels;
    if (picture.Pixels.Empty()) continue;
    SetDimensions(picture.Size());
    layer_.PerPixelAlpha = picture.HasAlpha;
  }
  layer_.KeyTransparent = false;
  drawn_ = false;
}

void UiButton::SetFaces(PixelBuffer normal, PixelBuffer highlighted, PixelBuffer pressed, Blending blending) {
  faceCount_ = pressed.Empty() ? Pressed : LookCount;
  paintedFaces_ = {std::move(normal), std::move(highlighted), std::move(pressed)};
  std::ranges::copy(paintedFaces_, faces_.begin());
  SetDimensions(faces_[Normal].Size());
  layer_.PerPixelAlpha = blending.PerPixelAlpha;
  layer_.KeyTransparent = blending.KeyTransparent;
  drawn_ = false;
}

void UiButton::SetIcon(PixelView icon) {
  icon_ = icon;
  drawn_ = false;
}

void UiButton::SetIcon(const EFI_GUID& file) { SetIcon(LoadFvImage(file).Pixels); }

EFI_STATUS UiButton::SetIcon(ButtonGlyph glyph) {
  glyph_ = TRY(MakeArrowImage(glyph, colors_.Glyph));
  SetIcon(std::as_const(glyph_).View());
  return EFI_SUCCESS;
}

EFI_STATUS UiButton::SetText(std::u16string_view text) {
  if (text_ == text) return EFI_SUCCESS;
  text_ = TRY(String::Copy(text));
  drawn_ = false;
  return EFI_SUCCESS;
}

EFI_STATUS UiButton::SetFittedText(std::u16string_view text, int width) {
  constexpr std::u16string_view Ellipsis = u"...";
  const size_t fitting = GetFittingCharCount(text, font_, width);
  if (fitting == text.size()) return SetText(text);
  String cut = TRY(String::Copy(text.substr(0, fitting - std::min(fitting, Ellipsis.size()))));
  TRY(cut.Append(Ellipsis));
  return SetText(cut);
}

void UiButton::SetTextPosition(Point position) {
  Change(textPosition_, position);
  Change(textPlaced_, true);
}

void UiButton::SetFont(FontSize font) { Change(font_, font); }

void UiButton::SetStyle(ButtonStyle normal, ButtonStyle highlighted, ButtonStyle pressed) {
  styles_ = {normal, highlighted, pressed};
  drawn_ = false;
}

void UiButton::SetThemedFaces() {
  const ButtonStyle flat = {.Shape = ShapeStyle::Rounded | ShapeStyle::Filled, .Icon = IconPlace::None};
  SetStyle(flat, {flat.Shape | ShapeStyle::InnerOutline, flat.Icon}, flat);
  SetColors(ThemedButtonColors);
}

void UiButton::SetColors(const ButtonColors& colors) { Change(colors_, colors); }

void UiButton::SetTextColors(Color normal, Color highlighted) {
  Change(colors_.Text, normal);
  Change(colors_.TextHighlighted, highlighted);
}

void UiButton::SetFlags(ButtonFlags flags, bool on) { Change(flags_, on ? flags_ | flags : Without(flags_, flags)); }

/// A third picture wins over the highlight; on a drawn face it is the other way round.
UiButton::Look UiButton::CurrentLook() const {
  const bool pressed = Has(flags_, ButtonFlags::Pressed);
  if (faceCount_ > 0) return pressed && faceCount_ > Pressed ? Pressed : IsLit() ? Highlighted : Normal;
  if (Has(flags_, ButtonFlags::Disabled)) return Normal;
  return IsLit() ? Highlighted : pressed ? Pressed : Normal;
}

EFI_STATUS UiButton::Draw() {
  if (!drawn_) TRY(Paint());
  drawn_ = true;
  layer_.Position = Bounds.Origin();
  BringLayerToTop(layer_);
  return EFI_SUCCESS;
}

EFI_STATUS UiButton::Paint() {
  if (layer_.Pixels().Size() != Bounds.Size()) TRY(layer_.Allocate(Bounds.Size()));
  const Canvas canvas = layer_.Pixels();
  const Look look = CurrentLook();
  // A picture that did not load leaves a drawn face in its place.
  const bool drawnFace = faces_[look].Empty();
  if (drawnFace) {
    PaintDrawnFace(look);
  } else {
    WritePixelRect(canvas, {}, faces_[look]);
  }
  if (Has(flags_, ButtonFlags::Softened)) TRY(BoxBlur(canvas, BlurKernel::Box3x3));
  TRY(PaintIconAndLabel(styles_[look].Icon));

  if (!Has(flags_, ButtonFlags::Disabled)) return EFI_SUCCESS;
  const bool rounded = drawnFace && Has(styles_[look].Shape, ShapeStyle::Rounded);
  return rounded ? SmoothBitmapEdges(canvas) : BoxBlur(canvas, BlurKernel::Box3x3);
}

void UiButton::PaintDrawnFace(Look look) {
  // The fill grows lighter by `SecondFill` from row to row, so a tall bright face takes smaller steps.
  constexpr int TallHeight = 38;
  constexpr int NarrowWidth = 24;
  Shape shape = {.Style = styles_[look].Shape,
                 .Outline = colors_.Outline,
                 .Inner = colors_.InnerOutline,
                 .Fill = Has(flags_, ButtonFlags::Disabled) ? colors_.FillDisabled : colors_.Fill,
                 .SecondFill = 0x040404,
                 .Radius = Bounds.Width > NarrowWidth ? 3 : 1};
  if (look == Highlighted) {
    shape.Fill = colors_.FillHighlighted;
    if (Bounds.Height >= TallHeight) shape.SecondFill = 0x020202;
  } else if (look == Pressed) {
    shape.Fill = colors_.FillPressed;
    shape.SecondFill = 0x030303;
  }
  ClearCanvas(layer_.Pixels());
  RenderShapeBitmap(layer_.Pixels(), shape);
  if (faceCount_ > 0) {
    layer_.PerPixelAlpha = false;
    layer_.KeyTransparent = true;
  }
}

EFI_STATUS UiButton::PaintIconAndLabel(IconPlace place) {
  const TextBitmap label = TRY(RenderLabel(text_, font_, IsLit() ? colors_.TextHighlighted : colors_.Text));
  const Arrangement at = Arrange(place, Bounds.Size(), icon_.Size(), label, font_);
  if (place != IconPlace::None) ComposeLayer(layer_.Pixels(), at.Icon, icon_, {.KeyTransparent = true});
  BlendPixelRect(layer_.Pixels(), textPlaced_ ? textPosition_ : at.Label, label.Pixels);
  return EFI_SUCCESS;
}

EFI_STATUS UiButton::HandleAction(ActionRecord& action) {
  if (Has(flags_, ButtonFlags::Disabled)) return EFI_UNSUPPORTED;
  const UiActionCode code = action.CodeIn(Bounds);
  const bool fired =
      action.IsKey() ? code == ActionEnter && IsLit() : code == ActionMouseClick || code == ActionMouseHold;
  if (fired) {
    callback_();
    return EFI_SUCCESS;
  }
  if (!action.IsMouse()) return EFI_UNSUPPORTED;

  const bool highlighted = Has(flags_, ButtonFlags::Highlighted);
  const bool changes = action.IsMouseIn(Bounds) ? code == ActionMouseMove && !highlighted : highlighted;
  if (!changes) return EFI_UNSUPPORTED;
  SetFlags(ButtonFlags::Highlighted, !highlighted);
  return EFI_SUCCESS;
}

}  // namespace foyer
