// The push button: a picture for each state or a drawn face, with an icon and a label.
#pragma once

#include <array>

#include "core/lib/String.h"
#include "graphics/raster/Shapes.h"
#include "graphics/screen/Layer.h"
#include "ui/UiControl.h"

namespace foyer {

enum class ButtonFlags : uint32_t {
  None = 0,
  /// The pointer is over the button, or its owner shows it as current.
  Highlighted = 0x1,
  Pressed = 0x2,
  Disabled = 0x4,
  /// The face is blurred a little.
  Softened = 0x20000,
};
FOYER_FLAGS(ButtonFlags)

enum class ButtonGlyph : uint8_t { ArrowDown, ArrowUp, ArrowLeft, ArrowRight, Cross };

/// Where the icon stands beside the label. With `None` it is left out, and the label is centred.
enum class IconPlace : uint8_t { None, Left, Right, Above, Below, Center };

struct ButtonStyle {
  /// Of a drawn face.
  ShapeStyle Shape = ShapeStyle::Rounded | ShapeStyle::TwoToneDown;
  IconPlace Icon = IconPlace::Center;
};

struct ButtonColors {
  Color Outline = 0x3F3F3F;
  Color InnerOutline = 0xB2EFFF;
  Color Glyph = 0x3F3F3F;
  Color FillDisabled = 0x260003;
  Color FillHighlighted = 0x015267;
  Color FillPressed = 0x490004;
  Color Fill = 0x2A2A2A;
  Color Text = 0xC8C8C8;
  Color TextHighlighted = 0xF0F0F0;

  bool operator==(const ButtonColors&) const = default;
};

/// The theme's drawn faces at rest, focused and pressed, in the colours of the pictures of buttons.
inline constexpr ButtonColors ThemedButtonColors = {.Outline = 0x1F5360,
                                                    .InnerOutline = 0x56DDFF,
                                                    .Glyph = 0x8FB9C2,
                                                    .FillDisabled = 0x06191E,
                                                    .FillHighlighted = 0x085F72,
                                                    .FillPressed = 0x1897A3,
                                                    .Fill = 0x0F353E};

/// Ready for use once constructed, which needs the screen's layout; it is meant to be a plain member of its owner. It
/// paints itself only when its look has changed, but must be drawn for every update that is to show it.
class UiButton : public UiControl {
 public:
  UiButton();

  EFI_STATUS Draw() override;
  /// Follows the pointer with its highlight. A click, a held mouse button, or Enter while it is highlighted or focused
  /// runs the callback.
  EFI_STATUS HandleAction(ActionRecord& action) override;
  EFI_STATUS SetFocus(bool focus) override;
  void SetDimensions(Extent size) override;

  void SetCallback(UiCallback<> callback) { callback_ = callback; }

  /// Pictures from the firmware volume as faces: normal, highlighted and perhaps pressed. They size the button.
  void SetFaces(std::span<const EFI_GUID> files);
  /// Faces that the owner has painted. They are opaque unless `blending` says otherwise, and size the button.
  void SetFaces(PixelBuffer normal, PixelBuffer highlighted, PixelBuffer pressed = {}, Blending blending = {});

  /// An icon for a drawn face; its pixels in the key colour are left out. Borrowed pixels must outlive the button.
  void SetIcon(PixelView icon);
  void SetIcon(const EFI_GUID& file);
  /// A small icon in the glyph colour that is set at this moment.
  EFI_STATUS SetIcon(ButtonGlyph glyph);

  /// Keeps a copy. Of a label with colour escapes only the first run is shown.
  EFI_STATUS SetText(std::u16string_view text);
  /// The same, but a label wider than `width` is cut and ends in "...".
  EFI_STATUS SetFittedText(std::u16string_view text, int width);
  std::u16string_view Text() const { return text_; }
  /// Puts the label's top left corner here, inside the button, instead of where the style would.
  void SetTextPosition(Point position);
  void SetFont(FontSize font);
  FontSize Font() const { return font_; }

  void SetStyle(ButtonStyle normal, ButtonStyle highlighted, ButtonStyle pressed);
  /// Flat faces in `ThemedButtonColors`, for a button of a size that no picture has.
  void SetThemedFaces();
  void SetColors(const ButtonColors& colors);
  void SetTextColors(Color normal, Color highlighted);

  void SetFlags(ButtonFlags flags, bool on);
  ButtonFlags Flags() const { return flags_; }

 private:
  enum Look : uint8_t { Normal, Highlighted, Pressed, LookCount };

  bool IsLit() const { return Focused || Has(flags_, ButtonFlags::Highlighted); }
  Look CurrentLook() const;
  EFI_STATUS Paint();
  void PaintDrawnFace(Look look);
  EFI_STATUS PaintIconAndLabel(IconPlace place);

  /// Stores a value on which the look depends.
  template <typename T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    drawn_ = false;
  }

  UiCallback<> callback_;
  String text_;
  FontSize font_;
  Point textPosition_;
  bool textPlaced_ = false;
  ButtonFlags flags_ = ButtonFlags::None;
  ButtonColors colors_;
  std::array<ButtonStyle, LookCount> styles_;

  /// None for a drawn face.
  size_t faceCount_ = 0;
  std::array<PixelView, LookCount> faces_;
  std::array<PixelBuffer, LookCount> paintedFaces_;
  PixelView icon_;
  PixelBuffer glyph_;

  GraphicsLayer layer_{AfterFlush::Hide};
  bool drawn_ = false;
};

}  // namespace foyer
