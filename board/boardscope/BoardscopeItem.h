// What every item of the board overview shares: its hot area, its picture, its info lines and the board's GPIOs.
#pragma once

#include <array>

#include "core/lib/Print.h"
#include "graphics/screen/Layer.h"
#include "strings/Tokens.h"
#include "ui/UiControl.h"

namespace foyer {

/// Positions and sizes of the overview in one screen layout.
struct BoardscopeLayout {
  /// Where the board picture's layer is made before it is centred on the screen.
  Point Picture;
  Extent PictureSize;
  /// The info lines, from the picture's top left.
  Point Info;
  int InfoStep;
  /// Characters of an info line, its terminator included.
  uint16_t InfoLineSize;
  /// Room between the picture and the window's frame on each side.
  Point WindowMargin;
  FontSize TextSize;
};

const BoardscopeLayout& ActiveBoardscopeLayout();

/// True while the findings are being written as text instead of drawn.
bool InBoardscopeTextPass();

/// The enlarged panels that the zoom areas open; the board itself is panel 0.
enum class BoardscopePanel : uint8_t {
  Board = 0,
  RearIo = 1,
  SataPorts = 2,
  FrontUsb1 = 3,
  FrontUsb2 = 4,
  FrontUsb3A = 6,
  FrontUsb3B = 7,
  FrontPanel = 8,
};
inline constexpr size_t BoardscopePanelCount = 9;

class BoardscopePage;

/// Up to three lines; a null one keeps its place.
using BoardscopeInfoLines = std::array<String, 3>;

class BoardscopeItem : public UiControl {
 public:
  /// Finds the item's device. An error says that it is not there: the page then tries another row for the same area,
  /// or keeps this item to show the area as empty.
  virtual EFI_STATUS Initialize(BoardscopePage& page) = 0;
  /// Items that do not watch their device only follow the pointer.
  EFI_STATUS HandleAction(ActionRecord& action) override { return HitTest(action); }

  /// The pointer makes the item hot while it is over the hot area. EFI_SUCCESS when that changed or the pointer is
  /// inside; EFI_UNSUPPORTED for anything else.
  EFI_STATUS HitTest(const ActionRecord& action);
  bool IsHot() const { return Focused; }
  void SetHot(bool hot) { Focused = hot; }
  /// The frame around the hot area, while the item is hot.
  void DrawHotFrame() const;
  /// Zoom areas are left out when Tab steps through an open panel.
  virtual bool OpensPanel() const { return false; }
  /// For a hardware poll on timer actions: true on every eighth.
  bool PollDue(const ActionRecord& action);

  /// From the item's row.
  std::array<uint64_t, 5> Parameters = {};
  Str Label = {};
  const EFI_GUID* Image = nullptr;
  uint8_t Panel = 0;
  uint8_t PollCountdown = 0;
  bool Present = false;

  static constexpr uint8_t PollInterval = 8;

 protected:
  /// The label in the current language; empty for an item without one.
  String LabelText() const;
  /// The item's picture at the hot area's top left.
  void ShowImage();
  /// Draws the lines while the item is hot, then the frame.
  void FinishDraw(const BoardscopeInfoLines& lines) const;

  Owned<GraphicsLayer> imageLayer_;
};

/// Formats one info line, cut to the layout's line size.
String VFormatInfoLine(std::u16string_view format, PrintArguments arguments);
template <typename... Arguments>
String FormatInfoLine(std::u16string_view format, const Arguments&... arguments) {
  return VFormatInfoLine(format, {PrintArgument(arguments)...});
}
/// As many blanks as the text has characters, so that later lines stand indented under it.
String BlankLike(std::u16string_view text);

/// On the screen under the board picture, or appended to the configuration text.
void OutputItemInfoLines(const BoardscopeInfoLines& lines);

/// A layer showing the picture of that file at `position`, hidden again after each update. A picture that cannot be
/// loaded leaves a layer without pixels.
Result<Owned<GraphicsLayer>> LoadItemImage(const EFI_GUID& file, Point position);
/// Puts the layer on the screen, loading it the first time. Nothing in the text pass.
void ShowItemImage(const EFI_GUID& file, Point position, Owned<GraphicsLayer>& layer);
/// The dimmed backdrop under an open panel.
void CreateZoomBuffer(Rect area, Owned<GraphicsLayer>& layer);

/// The level, 0 or 1, of one of the board's presence GPIOs; 0 for a code that names none.
uint8_t ReadGpioPresence(uint8_t code);

/// A field of a row's parameter.
constexpr uint64_t Bits(uint64_t value, unsigned first, unsigned count) {
  return (value >> first) & ((uint64_t{1} << count) - 1);
}
constexpr bool Bit(uint64_t value, unsigned bit) { return ((value >> bit) & 1) != 0; }

}  // namespace foyer
