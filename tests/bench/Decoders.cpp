// The decoders against the usual libraries, each of which also allocates its output.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <memory>
#include <png.h>

#include "graphics/image/Image.h"
#include "tests/bench/Ratio.h"
#include "tests/firmware/Machine.h"
#include "tests/support/Deflate.h"
#include "tests/support/Magick.h"
#include "update/net/RawInflate.h"

namespace foyer::test {
namespace {

// ImageMagick arguments, to which each test adds the output format. The fixed seed makes the same
// picture in every run.
const std::string Photograph = "-seed 7 -size 1920x1080 plasma: -blur 0x1 -depth 8 ";
const std::string Drawing =
    "-size 1920x1080 radial-gradient:'#1897A3'-'#012928' -fill white -draw 'circle 600,500 600,300' -depth 8 ";

// The format has to be set between the two calls: the first fills in the picture's size, and
// PNG_IMAGE_SIZE depends on both. At four bytes a pixel, 1920 x 1080 takes 8,294,400 bytes. They
// are left uninitialized, so that clearing them is not charged to libpng.
void DecodeWithLibpng(const std::vector<uint8_t>& file) {
  png_image image{.version = PNG_IMAGE_VERSION};
  png_image_begin_read_from_memory(&image, file.data(), file.size());
  image.format = PNG_FORMAT_BGRA;
  const auto pixels = std::make_unique_for_overwrite<uint8_t[]>(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr));
}

void DecodeWithLibjpeg(const std::vector<uint8_t>& file) {
  jpeg_error_mgr errors;
  jpeg_decompress_struct jpeg{.err = jpeg_std_error(&errors)};
  jpeg_create_decompress(&jpeg);
  jpeg_mem_src(&jpeg, file.data(), file.size());
  jpeg_read_header(&jpeg, TRUE);
  // Chosen after the header, which sets a default, and before the start, which fixes the output's
  // dimensions. BGRX has four bytes a pixel, hence the stride of 7,680 for 1,920 pixels.
  jpeg.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&jpeg);
  const size_t stride = jpeg.output_width * 4;
  const auto pixels = std::make_unique_for_overwrite<uint8_t[]>(stride * jpeg.output_height);
  // The library advances output_scanline itself, so each call gets the address of the next row.
  while (jpeg.output_scanline < jpeg.output_height) {
    uint8_t* row = &pixels[stride * jpeg.output_scanline];
    jpeg_read_scanlines(&jpeg, &row, 1);
  }
  jpeg_destroy_decompress(&jpeg);
}

// Both decoders get the same bytes, made before any timing starts. The ratio is our time over
// theirs: below 1 we are faster, and a limit of 1.5 allows half as much time again.
void Compare(const std::string& what, const std::string& recipe, void (*theirs)(const std::vector<uint8_t>&),
             double limit) {
  Machine pc;
  pc.StartFirmware();
  const std::vector<uint8_t> file = Magick(recipe);
  const double ours = BestTime([&] { ASSERT_TRUE(DecodeImage(file)); });
  Report(what, ours / BestTime([&] { theirs(file); }), Goal::AtMost, limit);
}

TEST(Decoders, Png) {
  Compare("PNG photograph / libpng", Photograph + "png24:-", DecodeWithLibpng, 1.0);
  Compare("PNG drawing with alpha / libpng", Drawing + "png32:-", DecodeWithLibpng, 1.0);
}

TEST(Decoders, Jpeg) {
  // With 2x2 sampling the color planes have half the width and height and must be scaled up again;
  // the 1x1 case below leaves that step out.
  Compare("JPEG 4:2:0 / libjpeg-turbo without SIMD", Photograph + "-quality 85 -sampling-factor 2x2 jpeg:-",
          DecodeWithLibjpeg, 1.5);
  Compare("JPEG 4:4:4 / libjpeg-turbo without SIMD", Photograph + "-quality 95 -sampling-factor 1x1 jpeg:-",
          DecodeWithLibjpeg, 1.5);
}

TEST(Decoders, Deflate) {
  // 16 << 20 is 16,777,216 bytes. Both decoders unpack over this source buffer, which is already
  // packed by then.
  std::vector<uint8_t> image = MixedBytes(16 << 20);
  std::vector<uint8_t> packed = Deflate(image);
  // Through the internet update's interface, which answers the decoder's result codes.
  const auto unpack = [&] {
    // Set anew for every run, because the call takes the room by pointer and leaves the unpacked
    // length in it.
    auto room = static_cast<uint32_t>(image.size());
    auto size = static_cast<uint32_t>(packed.size());
    ASSERT_EQ(InflateRaw(image.data(), &room, packed.data(), &size), 0);
    ASSERT_EQ(room, image.size());
  };
  const double ours = BestTime(unpack, 5);
  const auto withZlib = [&] {
    z_stream stream{.next_in = packed.data(),
                    .avail_in = static_cast<uInt>(packed.size()),
                    .next_out = image.data(),
                    .avail_out = static_cast<uInt>(image.size())};
    // Negative window bits select raw deflate data, without zlib's header and checksum. With all
    // input and room for all output at hand, a single inflate call has to reach the end of the
    // stream.
    inflateInit2(&stream, -MAX_WBITS);
    ASSERT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    inflateEnd(&stream);
  };
  Report("unpacking a 16 MiB image / zlib", ours / BestTime(withZlib, 5), Goal::AtMost, 1.2);
}

}  // namespace
}  // namespace foyer::test
