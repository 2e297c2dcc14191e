// The picture decoders, and the DEFLATE decoder against zlib.
#include <cstdlib>
#include <utility>
#include <vector>
#include <zlib.h>

#include "core/lib/Inflate.h"
#include "graphics/image/Decoders.h"
#include "graphics/image/Gif.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"

namespace foyer::test {
namespace {

template <typename Decode>
void DecodeWithoutLeak(ByteSpan input, Decode decode) {
  Machine& pc = SharedFirmware();
  // A few bytes can ask for gigabytes, which only slows the search down. The targets that follow need their room back.
  const auto capacity = std::exchange(pc.Pool.Capacity, 8 << 20);
  const Census before = pc.TakeCensus();
  static_cast<void>(decode(input));
  pc.Pool.Capacity = capacity;
  if (pc.TakeCensus() != before) std::abort();
}

/// As a picture of setup decodes it, then as the power-on logo plays it.
EFI_STATUS PlayGif(ByteSpan input) {
  TRY(DecodeGif(input));
  GifDecoder gif = TRY(GifDecoder::Open(input));
  while (TRY(gif.DecodeFrame()) != 0) continue;
  return EFI_SUCCESS;
}

FUZZ_TARGET(Bmp, input) { DecodeWithoutLeak(input, DecodeBmp); }
FUZZ_TARGET(Gif, input) { DecodeWithoutLeak(input, PlayGif); }
FUZZ_TARGET(Jpeg, input) { DecodeWithoutLeak(input, DecodeJpeg); }
FUZZ_TARGET(Pcx, input) { DecodeWithoutLeak(input, DecodePcxImage); }
FUZZ_TARGET(Png, input) { DecodeWithoutLeak(input, DecodePngImage); }

FUZZ_TARGET(Deflate, input) {
  std::vector<uint8_t> ours(1 << 16);
  std::vector<uint8_t> theirs(ours.size());
  const Inflated inflated = InflateRaw(ours, input);

  z_stream stream{.next_in = const_cast<uint8_t*>(input.data()),
                  .avail_in = static_cast<uInt>(input.size()),
                  .next_out = theirs.data(),
                  .avail_out = static_cast<uInt>(theirs.size())};
  inflateInit2(&stream, -MAX_WBITS);
  const bool sound = inflate(&stream, Z_FINISH) == Z_STREAM_END;
  ours.resize(inflated.Written);
  theirs.resize(stream.total_out);
  if (sound && (inflated.Result != InflateResult::Done || inflated.Consumed != stream.total_in || ours != theirs))
    std::abort();
  inflateEnd(&stream);
}

}  // namespace
}  // namespace foyer::test
