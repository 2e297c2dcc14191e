#include "graphics/PixelBuffer.h"

#include "graphics/raster/Blit.h"

namespace foyer {

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  pixels_ = std::move(other.pixels_);
  size_ = std::exchange(other.size_, {});
  return *this;
}

Result<PixelBuffer> PixelBuffer::Uninitialized(Extent size) {
  PixelBuffer made;
  if (size.Empty()) return made;
  made.pixels_ = TRY(Vector<Pixel>::Uninitialized(static_cast<size_t>(size.Width) * static_cast<size_t>(size.Height)));
  made.size_ = size;
  return made;
}

Result<PixelBuffer> PixelBuffer::Copy(PixelView source) { return ReadPixelRect(source, source.Bounds()); }

Result<PixelBuffer> AllocatePixelBuffer(Extent size, Pixel fill) {
  PixelBuffer made = TRY(PixelBuffer::Uninitialized(size));
  ClearCanvas(made, fill);
  return made;
}

void ClearCanvas(Canvas canvas, Pixel fill) {
  for (int y = 0; y < canvas.Height(); ++y) {
    for (Pixel& pixel : canvas.Row(y)) pixel = fill;
  }
}

}  // namespace foyer
