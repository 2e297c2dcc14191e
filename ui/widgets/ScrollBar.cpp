#include "ui/widgets/ScrollBar.h"

#include <algorithm>

#include "assets/Pictures.h"
#include "graphics/FvImage.h"

namespace foyer {
namespace {

constexpr EFI_GUID UpFaces[] = {Picture::ScrollUp, Picture::ScrollUpFocused};
constexpr EFI_GUID DownFaces[] = {Picture::ScrollDown, Picture::ScrollDownFocused};

/// However long the content, there is something to see and to take hold of.
constexpr int MinimumThumbLength = 8;
/// The caps of a hovered thumb reach this far into it.
constexpr int CapOverlap = 2;

int Share(int amount, int numerator, int denominator) {
  return denominator > 0 ? static_cast<int>(int64_t{amount} * numerator / denominator) : 0;
}

/// Repeats a picture downwards over `height` rows.
EFI_STATUS DrawTiled(Point position, int height, const EFI_GUID& file) {
  const FvImage tile = LoadFvImage(file);
  if (tile.Pixels.Empty() || height <= 0) return EFI_SUCCESS;
  PixelBuffer column = TRY(PixelBuffer::Uninitialized({tile.Width(), height}));
  for (int y = 0; y < height; y += tile.Height()) WritePixelRect(column, {0, y}, tile.Pixels);
  return AddOneShotLayer(position, std::move(column), {.PerPixelAlpha = tile.HasAlpha, .KeyTransparent = true});
}

/// Where a picture starts that is centred on the track.
int CenteredOnTrack(int trackX, int width) { return trackX + (LoadFvImage(Picture::ScrollTrack).Width() - width) / 2; }

}  // namespace

int ScrollEvent::Scale(int pixels, int total) const { return Share(total, pixels, TrackLength); }

int ScrollEvent::FirstRow(int total) const {
  if (DraggedFirst) return *DraggedFirst;
  // A click below the thumb moves on at least a row.
  return Code == ScrollCode::ThumbBottom ? Scale(Value - ThumbLength, total) + 1 : Scale(Value, total);
}

void ScrollWindow::ScrollTo(int first) { First = std::max(0, std::min(first, Total - Visible)); }

void ScrollWindow::Reveal(int row) { ScrollTo(std::min(row, std::max(First, row - Visible + 1))); }

void ScrollWindow::Follow(const ScrollEvent& event) {
  switch (event.Code) {
    case ScrollCode::LineUp: return ScrollBy(-1);
    case ScrollCode::LineDown: return ScrollBy(1);
    case ScrollCode::ThumbTop:
    case ScrollCode::ThumbBottom: return ScrollTo(event.FirstRow(Total));
    case ScrollCode::TrackEnd: return ScrollTo(Total);
  }
}

UiScrollBar::UiScrollBar() {
  up_.SetFaces(UpFaces);
  up_.SetCallback([this] { Report(ScrollCode::LineUp); });
  down_.SetFaces(DownFaces);
  down_.SetCallback([this] { Report(ScrollCode::LineDown); });
}

void UiScrollBar::SetPosition(Point position) {
  UiControl::SetPosition(position);
  PlaceArrows();
}

void UiScrollBar::SetDimensions(Extent size) {
  UiControl::SetDimensions(size);
  PlaceArrows();
}

void UiScrollBar::PlaceArrows() {
  up_.SetPosition({CenteredOnTrack(Bounds.X, up_.Bounds.Width), Bounds.Y});
  down_.SetPosition({CenteredOnTrack(Bounds.X, down_.Bounds.Width), Track().Bottom()});
}

void UiScrollBar::SetRange(int first, int last, int total) {
  first_ = first;
  last_ = last;
  total_ = total;
}

Rect UiScrollBar::Track() const {
  const int arrowHeight = down_.Bounds.Height;
  return {Bounds.X, Bounds.Y + arrowHeight, Bounds.Width, std::max(0, Bounds.Height - 2 * arrowHeight)};
}

Rect UiScrollBar::Thumb() const {
  const Rect track = Track();
  const int share = total_ > 0 ? Share(last_ - first_ + 1, track.Height, total_) : track.Height;
  const int length = std::min(std::max(share, MinimumThumbLength), track.Height);
  const int top = std::clamp(Share(first_, track.Height, total_), 0, track.Height - length);
  const int width = LoadFvImage(Picture::ScrollThumb).Width();
  return {CenteredOnTrack(track.X, width), track.Y + top, width, length};
}

EFI_STATUS UiScrollBar::Draw() {
  TRY(up_.Draw());
  TRY(down_.Draw());
  TRY(DrawTiled(Track().Origin(), Track().Height, Picture::ScrollTrack));
  return hover_ ? DrawHoveredThumb() : DrawTiled(Thumb().Origin(), Thumb().Height, Picture::ScrollThumb);
}

EFI_STATUS UiScrollBar::DrawHoveredThumb() const {
  const Rect thumb = Thumb();
  const int top = thumb.Y + CapOverlap;
  const int bottom = thumb.Bottom() - CapOverlap;
  const int capHeight = LoadFvImage(Picture::ScrollThumbTop).Height();
  TRY(DrawTiled({thumb.X, top - capHeight}, capHeight, Picture::ScrollThumbTop));
  TRY(DrawTiled({thumb.X, top}, bottom - top, Picture::ScrollThumbHover));
  return DrawTiled({thumb.X, bottom}, LoadFvImage(Picture::ScrollThumbBottom).Height(), Picture::ScrollThumbBottom);
}

void UiScrollBar::Report(ScrollCode code, int value, std::optional<int> draggedFirst) const {
  callback_({code, value, Thumb().Height, Track().Height, draggedFirst});
}

EFI_STATUS UiScrollBar::HandleAction(ActionRecord& action) {
  // An arrow that is lit by the resting pointer must not take the Enter key.
  if (!action.IsMouse()) {
    if (action.IsKey()) hover_ = false;
    return EFI_UNSUPPORTED;
  }
  bool taken = up_.HandleAction(action) == EFI_SUCCESS;
  taken |= down_.HandleAction(action) == EFI_SUCCESS;

  const Point pointer = action.Mouse.Position;
  const UiActionCode code = action.Code();
  const bool onThumb = IsPointInRect(Thumb(), pointer);
  if (code != ActionMouseDrag) {
    dragging_ = false;
    if (code == ActionMouseClick) taken |= ClickTrack(pointer);
  } else if (dragging_) {
    Drag(pointer.Y);
  } else if (onThumb) {
    dragging_ = true;
    dragOffset_ = pointer.Y - Thumb().Y;
    dragTop_ = Thumb().Y - Track().Y;
    dragFirst_ = first_;
  }
  lastPointerY_ = pointer.Y;

  const bool wasHovered = std::exchange(hover_, onThumb || dragging_);
  const bool meantForOthers = action.Mouse.Wheel != 0 || code == ActionEscape || (code == ActionMouseClick && !hover_);
  return taken || ((hover_ || wasHovered) && !meantForOthers) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

void UiScrollBar::Drag(int pointerY) const {
  if (pointerY == lastPointerY_) return;
  const Rect track = Track();
  const int length = Thumb().Height;
  const int top = pointerY - dragOffset_ - track.Y;
  // The view moves by a row each time the thumb has gone a row's share of the track from where it was taken hold of,
  // up as down. The thumb stands at its row's share rounded down, so reading a row off its place on the track would
  // move the view up a row for a pixel dragged up.
  const int first = top <= 0 ? 0 : dragFirst_ + Share(top - dragTop_, total_, track.Height);
  if (top + length >= track.Height) {
    Report(ScrollCode::TrackEnd, track.Height, first);
  } else if (pointerY < lastPointerY_ || top <= 0) {
    Report(ScrollCode::ThumbTop, std::max(top, 0), first);
  } else {
    Report(ScrollCode::ThumbBottom, top + length, first);
  }
}

bool UiScrollBar::ClickTrack(Point pointer) const {
  const Rect thumb = Thumb();
  if (!IsPointInRect(Track(), pointer) || (pointer.Y >= thumb.Y && pointer.Y < thumb.Bottom())) return false;
  Report(pointer.Y < thumb.Y ? ScrollCode::ThumbTop : ScrollCode::ThumbBottom, pointer.Y - Track().Y);
  return true;
}

}  // namespace foyer
