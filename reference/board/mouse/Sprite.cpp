/*
 * Draws the pointer's picture straight to the video output, over a copy of the screen that the
 * attached record provides. That copy is only read, so hiding the pointer means painting the same
 * area from it again. `Attach` loads the picture and makes the record point into this object,
 * which must therefore stay at its address until `Detach`. A null `Sprite` in the record means
 * that the pointer is hidden.
 */
#include "reference/board/mouse/Sprite.h"

#include <algorithm>

#include "assets/Pictures.h"
#include "core/lib/ByteReader.h"
#include "core/lib/FirmwareFile.h"
#include "core/lib/Services.h"
#include "platform/uefi/GraphicsOutput.h"

namespace foyer::reference {
namespace {

// Picture pixels of this color are transparent.
constexpr uint32_t ColorKey = 0xFEFEFE;
constexpr uint32_t LargestSprite = 64;

/// As much of a 24-bit BMP's header as is needed.
struct [[gnu::packed]] BitmapHead {
  uint8_t Unused1[10];
  uint32_t PixelOffset;
  uint32_t Unused2;
  uint32_t Width;
  uint32_t Height;
};

// In the order in which a 24-bit BMP stores its bytes.
struct BitmapPixel {
  uint8_t Blue, Green, Red;
};

}  // namespace

EFI_STATUS PointerSprite::LoadPicture() {
  const Buffer file = TRY(ReadFirmwareSection(Picture::Pointer));
  const auto head = TRY(ReadAt<BitmapHead>(file));
  // This also refuses BMPs stored from the top down, whose negative height reads as a huge
  // unsigned number.
  if (head.Width > LargestSprite || head.Height > LargestSprite) return EFI_UNSUPPORTED;
  width_ = head.Width;
  height_ = head.Height;
  picture_ = TRY(Vector<uint32_t>::WithSize(size_t{width_} * height_));
  // Large enough for the whole sprite, so `Paint` never has to allocate.
  scratch_ = TRY(Vector<uint32_t>::WithSize(picture_.size()));

  // BMP rows are padded to a multiple of four bytes: 13 pixels take 39 bytes, and the row 40.
  const size_t stride = (width_ * sizeof(BitmapPixel) + 3) / 4 * 4;
  for (size_t index = 0; index < picture_.size(); ++index) {
    // The file begins with the bottom row. In a picture 16 pixels high, index 0 therefore reads
    // the file's row 15.
    const size_t rowFromBottom = height_ - 1 - index / width_;
    const size_t offset = head.PixelOffset + rowFromBottom * stride + index % width_ * sizeof(BitmapPixel);
    const auto pixel = TRY(ReadAt<BitmapPixel>(file, offset));
    picture_[index] = pixel.Red << 16 | pixel.Green << 8 | pixel.Blue;
  }
  return EFI_SUCCESS;
}

EFI_STATUS PointerSprite::Attach(MousePointerRecord& record, EFI_EVENT timer, uint32_t screenWidth,
                                 uint32_t screenHeight) {
  Detach();
  // Loaded before the record is touched, so after a failure the sprite is simply detached.
  TRY(LoadPicture());
  record_ = &record;
  screenSize_ = {screenWidth, screenHeight};
  at_ = {};
  record.X = &at_.X;
  record.Y = &at_.Y;
  record.SpriteWidth = width_;
  record.SpriteHeight = height_;
  record.Timer = timer;
  return EFI_SUCCESS;
}

void PointerSprite::Detach() {
  // Must come first, as hiding needs the record, the size and the scratch buffer.
  Hide();
  if (record_ != nullptr) {
    record_->X = record_->Y = record_->Sprite = nullptr;
    record_->Timer = nullptr;
  }
  record_ = nullptr;
  picture_.Reset();
  scratch_.Reset();
}

/// The record is stale once its screen has stopped, or has been started anew.
bool PointerSprite::IsAttached() const {
  // Another owner's pointer in `X` shows that the record no longer belongs to this sprite.
  return record_ != nullptr && record_->X == &at_.X && record_->ScreenContent != nullptr;
}

void PointerSprite::MoveTo(PointerPosition position) {
  if (!IsAttached() || (record_->Sprite != nullptr && position == at_)) return;
  // Has to run before `at_` changes, since it restores the area at the old position.
  Hide();
  at_ = position;
  record_->Sprite = picture_.data();
  Paint(true);
}

void PointerSprite::Hide() {
  if (!IsAttached() || record_->Sprite == nullptr) return;
  record_->Sprite = nullptr;
  Paint(false);
}

void PointerSprite::Paint(bool withPointer) {
  auto* output = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  if (output == nullptr) return;

  // The part of the sprite that is both on the screen and in the video mode's view of it.
  const PointerPosition origin = {*record_->OriginX, *record_->OriginY};
  const uint32_t left = std::max(at_.X, origin.X);
  const uint32_t top = std::max(at_.Y, origin.Y);
  // A sprite 32 pixels wide at 1910 on a screen of 1920 keeps 10 columns. With a view that starts
  // at 100 and is 800 wide, nothing is drawn from column 900 on.
  const uint32_t right = std::min({at_.X + width_, screenSize_.X, origin.X + output->Mode->Info->HorizontalResolution});
  const uint32_t bottom = std::min({at_.Y + height_, screenSize_.Y, origin.Y + output->Mode->Info->VerticalResolution});
  if (left >= right || top >= bottom) return;

  uint32_t* next = scratch_.data();
  for (size_t y = top; y < bottom; ++y) {
    for (size_t x = left; x < right; ++x) {
      // Without the pointer every pixel counts as transparent, so the loop copies the plain
      // screen.
      const uint32_t pixel = withPointer ? picture_[(y - at_.Y) * width_ + x - at_.X] : ColorKey;
      *next++ = pixel != ColorKey ? pixel : record_->ScreenContent[y * screenSize_.X + x];
    }
  }
  // Screen positions become positions in the view by taking off its origin. The scratch rows lie
  // close together at the clipped width, so the row length can be left at 0.
  output->Blt(output, reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(scratch_.data()), EfiBltBufferToVideo, 0, 0,
              left - origin.X, top - origin.Y, right - left, bottom - top, 0);
}

}  // namespace foyer::reference
