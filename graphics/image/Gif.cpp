#include "graphics/image/Gif.h"

#include <algorithm>

#include "graphics/image/Decoders.h"

namespace foyer {
namespace {

struct [[gnu::packed]] ScreenDescriptor {
  char Signature[6];
  uint16_t Width, Height;
  uint8_t Flags;
  uint8_t BackgroundIndex;
  uint8_t AspectRatio;
};

struct [[gnu::packed]] GraphicControl {
  uint8_t BlockSize;
  uint8_t Flags;
  /// In hundredths of a second.
  uint16_t Delay;
  uint8_t TransparentIndex;
  uint8_t Terminator;
};

struct [[gnu::packed]] ImageDescriptor {
  uint16_t Left, Top, Width, Height;
  uint8_t Flags;
};

enum class Block : uint8_t { Extension = 0x21, Image = 0x2C, Trailer = 0x3B };
constexpr uint8_t GraphicControlLabel = 0xF9;

constexpr uint8_t HasPalette = 0x80;
constexpr uint8_t Interlaced = 0x40;
constexpr uint8_t HasTransparency = 0x01;
constexpr int NoIndex = -1;

constexpr uint32_t ShortestDelay = 100;

EFI_STATUS SkipSubBlocks(ByteReader& in) {
  while (const uint8_t size = TRY(in.Read<uint8_t>())) TRY(in.Skip(size));
  return EFI_SUCCESS;
}

/// The codes in a chain of sub-blocks, least significant bit first.
class CodeReader {
 public:
  explicit CodeReader(ByteReader& in) : in_(in) {}

  Result<uint32_t> Read(int width) {
    for (; count_ < width; count_ += 8) {
      if (block_.empty()) block_ = TRY(in_.Take(TRY(in_.Read<uint8_t>())));
      if (block_.empty()) return EFI_UNSUPPORTED;
      bits_ |= uint32_t{block_.front()} << count_;
      block_ = block_.subspan(1);
    }
    count_ -= width;
    return std::exchange(bits_, bits_ >> width) & ((1U << width) - 1);
  }

 private:
  ByteReader& in_;
  ByteSpan block_;
  uint32_t bits_ = 0;
  int count_ = 0;
};

}  // namespace

/// Places a frame's pixels in the order in which they are stored. What falls outside the frame or the canvas is
/// dropped.
class GifDecoder::FrameWriter {
 public:
  FrameWriter(ImageRecord& canvas, const ImageDescriptor& frame, const ImagePalette& palette, int transparentIndex)
      : canvas_(canvas),
        frame_(frame),
        palette_(palette),
        transparentIndex_(transparentIndex),
        passes_((frame.Flags & Interlaced) != 0 ? std::span<const Pass>(InterlacedPasses) : PlainPass) {
    if (frame.Width == 0 || frame.Height == 0) passes_ = {};
  }

  void Put(ByteSpan indices) {
    for (const uint8_t index : indices) {
      if (passes_.empty()) return;
      const int x = frame_.Left + x_;
      const int y = frame_.Top + y_;
      if (index != transparentIndex_ && x < canvas_.Width && y < canvas_.Height) {
        ImageRow(canvas_, y)[x] = palette_.Colors[index];
      }
      if (++x_ == frame_.Width) NextRow();
    }
  }

 private:
  struct Pass {
    int FirstRow;
    int Step;
  };
  static constexpr Pass PlainPass[] = {{0, 1}};
  static constexpr Pass InterlacedPasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

  void NextRow() {
    x_ = 0;
    y_ += passes_.front().Step;
    while (y_ >= frame_.Height && !(passes_ = passes_.subspan(1)).empty()) y_ = passes_.front().FirstRow;
  }

  ImageRecord& canvas_;
  ImageDescriptor frame_;
  const ImagePalette& palette_;
  int transparentIndex_;
  std::span<const Pass> passes_;
  int x_ = 0;
  int y_ = 0;
};

Result<GifDecoder> GifDecoder::Open(ByteSpan data) {
  if (DetectImageFormat(data) != ImageFormatId::Gif) return EFI_UNSUPPORTED;
  GifDecoder gif(data);
  const auto screen = TRY(gif.in_.Read<ScreenDescriptor>());
  gif.tables_ = TRY(Make<Tables>());
  TRY(gif.ReadPalette(screen.Flags, gif.tables_->Global));
  gif.firstFrame_ = gif.in_.Position();
  gif.canvas_ = TRY(AllocateImage(screen.Width, screen.Height));
  std::ranges::fill(gif.canvas_.Pixels, 0);
  return gif;
}

void GifDecoder::Rewind() { static_cast<void>(in_.Seek(firstFrame_)); }

Result<uint32_t> GifDecoder::DecodeFrame() {
  changed_ = {};
  uint32_t delay = 0;
  int transparentIndex = NoIndex;
  for (;;) {
    switch (TRY(in_.Read<Block>())) {
      case Block::Extension:
        if (TRY(in_.Read<uint8_t>()) == GraphicControlLabel) {
          const auto control = TRY(in_.Read<GraphicControl>());
          delay = control.Delay == 0 ? 0 : std::max(control.Delay * 10U, ShortestDelay);
          transparentIndex = (control.Flags & HasTransparency) != 0 ? control.TransparentIndex : NoIndex;
        } else {
          TRY(SkipSubBlocks(in_));
        }
        break;
      case Block::Image:
        TRY(DrawImage(std::exchange(transparentIndex, NoIndex)));
        if (delay != 0) return delay;
        break;
      case Block::Trailer: return delay;
      default: return EFI_UNSUPPORTED;
    }
  }
}

EFI_STATUS GifDecoder::ReadPalette(uint8_t flags, ImagePalette& palette) {
  if ((flags & HasPalette) != 0) palette = PaletteFromTriples(TRY(in_.Take(size_t{6} << (flags & 7))));
  return EFI_SUCCESS;
}

EFI_STATUS GifDecoder::DrawImage(int transparentIndex) {
  const auto frame = TRY(in_.Read<ImageDescriptor>());
  TRY(ReadPalette(frame.Flags, tables_->Local));
  NoteChanged({frame.Left, frame.Top, frame.Width, frame.Height});
  FrameWriter out(canvas_, frame, (frame.Flags & HasPalette) != 0 ? tables_->Local : tables_->Global, transparentIndex);
  TRY(DecodeLzw(out));
  return SkipSubBlocks(in_);
}

/// Grows to hold every frame that one step draws, so that frames without a delay are sent with the one after them.
void GifDecoder::NoteChanged(GifRegion frame) {
  int right = std::min(frame.X + frame.Width, canvas_.Width);
  int bottom = std::min(frame.Y + frame.Height, canvas_.Height);
  if (right <= frame.X || bottom <= frame.Y) return;
  if (changed_.Width != 0) {
    right = std::max(right, changed_.X + changed_.Width);
    bottom = std::max(bottom, changed_.Y + changed_.Height);
    frame = {std::min(frame.X, changed_.X), std::min(frame.Y, changed_.Y)};
  }
  changed_ = {frame.X, frame.Y, right - frame.X, bottom - frame.Y};
}

EFI_STATUS GifDecoder::DecodeLzw(FrameWriter& out) {
  constexpr uint32_t NoCode = UINT32_MAX;
  constexpr int WidestCode = 12;
  const int rootBits = TRY(in_.Read<uint8_t>());
  if (rootBits < 2 || rootBits > 9) return EFI_UNSUPPORTED;
  const uint32_t clearCode = 1U << rootBits;
  const uint32_t endCode = clearCode + 1;

  LzwTables& lzw = tables_->Lzw;
  CodeReader codes(in_);
  int width = rootBits + 1;
  uint32_t nextFree = endCode + 1;
  uint32_t previous = NoCode;
  uint8_t firstIndex = 0;
  for (uint32_t code = 0; (code = TRY(codes.Read(width))) != endCode;) {
    if (code == clearCode) {
      width = rootBits + 1;
      nextFree = endCode + 1;
      previous = NoCode;
      continue;
    }
    if (code > nextFree || (code == nextFree && previous == NoCode)) return EFI_UNSUPPORTED;

    // A prefix is always a lower code, so the chain ends, and it fits the stack.
    size_t top = std::size(lzw.Stack);
    if (code == nextFree) lzw.Stack[--top] = firstIndex;
    uint32_t link = code == nextFree ? previous : code;
    for (; link > endCode; link = lzw.Prefix[link]) lzw.Stack[--top] = lzw.Suffix[link];
    if (link > UINT8_MAX) return EFI_UNSUPPORTED;
    lzw.Stack[--top] = firstIndex = static_cast<uint8_t>(link);
    out.Put(ByteSpan(lzw.Stack).subspan(top));

    if (previous != NoCode && nextFree < LzwTables::Size) {
      lzw.Prefix[nextFree] = static_cast<uint16_t>(previous);
      lzw.Suffix[nextFree] = firstIndex;
      if (++nextFree == 1U << width && width < WidestCode) ++width;
    }
    previous = code;
  }
  return EFI_SUCCESS;
}

Result<ImageRecord> DecodeGif(ByteSpan data) {
  GifDecoder gif = TRY(GifDecoder::Open(data));
  // A frame that goes wrong ends the picture with what it drew, as a still one.
  static_cast<void>(gif.DecodeFrame());
  return std::move(gif.Canvas());
}

}  // namespace foyer
