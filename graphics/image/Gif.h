// GIF pictures, frame by frame. Frames are drawn over one another: none is ever disposed of.
#pragma once

#include "core/lib/ByteReader.h"
#include "graphics/image/Image.h"

namespace foyer {

/// Where a frame lies on the canvas, cut to the canvas.
struct GifRegion {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

class GifDecoder {
 public:
  /// Reads the header and makes a black canvas. `data` must outlive the decoder.
  static Result<GifDecoder> Open(ByteSpan data);

  /// Draws the next frame, together with any frames before it that have no delay, and answers how many milliseconds it
  /// is to be shown. 0 means that the last frame is past: a picture whose first answer is 0 is a still one. After an
  /// error the canvas keeps what was drawn, and the picture stands still there. Allocates nothing, so a timer
  /// notification can call it.
  Result<uint32_t> DecodeFrame();
  /// The next frame is the first again.
  void Rewind();

  ImageRecord& Canvas() { return canvas_; }
  /// Covers what the last `DecodeFrame` drew.
  GifRegion Changed() const { return changed_; }

 private:
  /// A string of pixels is a shorter string and one more index.
  struct LzwTables {
    static constexpr uint32_t Size = 4096;
    uint16_t Prefix[Size];
    uint8_t Suffix[Size];
    uint8_t Stack[Size + 1];
  };

  struct Tables {
    ImagePalette Global;
    ImagePalette Local;
    LzwTables Lzw;
  };

  class FrameWriter;

  explicit GifDecoder(ByteSpan data) : in_(data, EFI_UNSUPPORTED) {}

  EFI_STATUS ReadPalette(uint8_t flags, ImagePalette& palette);
  EFI_STATUS DrawImage(int transparentIndex);
  EFI_STATUS DecodeLzw(FrameWriter& out);
  void NoteChanged(GifRegion frame);

  ByteReader in_;
  size_t firstFrame_ = 0;
  Owned<Tables> tables_;
  ImageRecord canvas_;
  GifRegion changed_;
};

}  // namespace foyer
