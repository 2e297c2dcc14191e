#include "board/boardscope/BoardscopeItem.h"

#include "core/lib/HiiString.h"
#include "graphics/raster/Primitives.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "platform/Hardware.h"

namespace foyer {
namespace {

constexpr Shape HotFrame = {
    .Style = ShapeStyle::Rectangle | ShapeStyle::InnerOutline, .Outline = 0xFA0A0A, .Inner = 0x4A47FF};

constexpr Color ZoomShade = 0x050505;
constexpr int ZoomShadeAlpha = 153;

struct PresenceGpio {
  uint8_t Code;
  uint16_t Port;
  uint8_t Bit;
};
constexpr PresenceGpio PresenceGpios[] = {{0x09, 0x50C, 9}, {0x46, 0x548, 6}, {0x47, 0x548, 7}};

}  // namespace

EFI_STATUS BoardscopeItem::HitTest(const ActionRecord& action) {
  if (!action.IsMouse()) return EFI_UNSUPPORTED;
  const bool inside = action.IsMouseIn(Bounds);
  if (inside != IsHot()) {
    SetHot(inside);
    return EFI_SUCCESS;
  }
  return inside ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

void BoardscopeItem::DrawHotFrame() const {
  if (InBoardscopeTextPass() || !IsHot()) return;
  CreateShapeLayer(Bounds, HotFrame);
}

bool BoardscopeItem::PollDue(const ActionRecord& action) {
  if (!action.IsTimer() || PollCountdown == 0 || --PollCountdown != 0) return false;
  PollCountdown = PollInterval;
  return true;
}

String BoardscopeItem::LabelText() const { return Label == Str{} ? String() : HiiGetString(Label); }

void BoardscopeItem::ShowImage() {
  if (Image != nullptr) ShowItemImage(*Image, Bounds.Origin(), imageLayer_);
}

void BoardscopeItem::FinishDraw(const BoardscopeInfoLines& lines) const {
  if (IsHot()) OutputItemInfoLines(lines);
  DrawHotFrame();
}

String VFormatInfoLine(std::u16string_view format, PrintArguments arguments) {
  String line = VFormat(format, arguments).ValueOr();
  // A line is as long as its buffer on the screen allows, counted in characters.
  line.Truncate(ActiveBoardscopeLayout().InfoLineSize - 1u);
  if (line.IsNull()) line = String::Copy(u"").ValueOr();
  return line;
}

String BlankLike(std::u16string_view text) {
  String blank = String::WithLength(text.size()).ValueOr();
  for (char16_t& c : blank) c = u' ';
  return blank;
}

Result<Owned<GraphicsLayer>> LoadItemImage(const EFI_GUID& file, Point position) {
  Owned<GraphicsLayer> layer = TRY(CreateLayer());
  layer->Position = position;
  layer->KeyTransparent = false;
  layer->Afterwards = AfterFlush::Hide;
  layer->ShowPicture(file);
  return layer;
}

void ShowItemImage(const EFI_GUID& file, Point position, Owned<GraphicsLayer>& layer) {
  if (InBoardscopeTextPass()) return;
  if (!layer) layer = LoadItemImage(file, position).ValueOr();
  if (!layer) return;
  layer->Position = position;
  BringLayerToTop(*layer);
}

void CreateZoomBuffer(Rect area, Owned<GraphicsLayer>& layer) {
  if (!layer) {
    auto made = CreateLayer(area);
    if (!made) return;
    layer = std::move(*made);
    FillRect(layer->Pixels(), Rect::At({}, area.Size()), ZoomShade);
    layer->LayerAlphaOn = true;
    layer->LayerAlpha = ZoomShadeAlpha;
    layer->KeyTransparent = false;
    layer->Afterwards = AfterFlush::Hide;
  }
  BringLayerToTop(*layer);
}

uint8_t ReadGpioPresence(uint8_t code) {
  for (const PresenceGpio& gpio : PresenceGpios) {
    if (gpio.Code == code) return (hardware::In<uint32_t>(gpio.Port) >> gpio.Bit) & 1;
  }
  return 0;
}

}  // namespace foyer
