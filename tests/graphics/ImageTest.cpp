/*
 * Checks the picture decoders in three ways. ImageMagick encodes scenes in many formats and
 * decodes them again for comparison, while near variants must be refused. Files cut short show
 * what is kept and whether memory comes back. Small PNG, PCX and GIF files put together byte by
 * byte cover damage and corner cases, with pixels worked out by hand.
 */
#include <gmock/gmock.h>
#include <zlib.h>

#include "graphics/image/Gif.h"
#include "graphics/image/Image.h"
#include "tests/firmware/Machine.h"
#include "tests/support/Magick.h"
#include "tools/common/Files.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using FileBytes = std::vector<uint8_t>;

/// Of an odd size, so that every format has to pad its rows or its blocks.
const std::string Scene = "-seed 7 -size 53x37 plasma: -depth 8 ";
const std::string Translucent =
    Scene + "'(' -size 53x37 gradient: ')' -alpha off -compose CopyOpacity -composite -depth 8 ";

std::string PngAs(int colorType, int depth) {
  return " -define png:color-type=" + std::to_string(colorType) + " -define png:bit-depth=" + std::to_string(depth) +
         " -define png:exclude-chunk=bKGD,gAMA,cHRM ";
}

struct Sample {
  std::string Format;
  std::string Recipe;
  /// The largest mean error of a channel. The JPEG transform rounds down at every step, which costs it about two
  /// levels.
  double Tolerance = 0;

  FileBytes Encode() const { return Magick(Recipe + " " + Format + ":-"); }
};

std::vector<Sample> AcceptedKinds() {
  // Rows of 53 pixels make padding count: at 24 bits a BMP row is 159 bytes, stored as 160. The
  // GIF three rows high leaves its second interlace pass empty, since that pass begins at row 4.
  std::vector<Sample> samples = {
      {"gif", Scene + "-colors 200"},
      {"gif87", Scene + "-colors 100"},
      {"gif", Scene + "-colors 3 -interlace GIF"},
      {"gif", Scene + "-crop 53x3+0+0 +repage -interlace GIF"},
      {"gif", "-seed 1 -size 200x150 xc: +noise Random -colors 256"},
      {"pcx", Scene + "-colors 200 -type Palette"},
      {"bmp3", Scene + "-monochrome"},
      {"bmp3", Scene + "-colors 16 -type Palette -compress None"},
      {"bmp3", Scene + "-colors 200 -type Palette -compress None"},
      {"bmp3", Scene + "-type TrueColor"},
      {"bmp", Scene + "-type TrueColor"},
      {"bmp3", Scene + "-alpha opaque -define bmp3:alpha=true"},
      {"jpeg", Scene + "-quality 95 -sampling-factor 1x1", 3},
      {"jpeg", Scene + "-blur 0x3 -quality 80 -sampling-factor 2x2", 3},
      {"jpeg", "-size 64x48 xc:'#4080C0' -sampling-factor 2x2", 3},
  };
  for (const std::string& kind :
       {Scene + "-monochrome" + PngAs(0, 1), Scene + "-colorspace Gray" + PngAs(0, 8), Scene + PngAs(2, 8),
        Scene + PngAs(2, 16), Scene + "-colors 12" + PngAs(3, 4), Scene + "-colors 200" + PngAs(3, 8),
        Translucent + "-colorspace Gray" + PngAs(4, 8), Translucent + PngAs(6, 8)}) {
    samples.push_back({"png", kind});
    samples.push_back({"png", kind + "-interlace PNG"});
  }
  // Each filter on pixels of four bytes, and of two (grey with alpha).
  for (const char* filter : {"1", "2", "3", "4"}) {
    samples.push_back({"png", Translucent + PngAs(6, 8) + "-define png:compression-filter=" + filter});
    samples.push_back(
        {"png", Translucent + "-colorspace Gray" + PngAs(4, 8) + "-define png:compression-filter=" + filter});
  }
  // Of the seven interlace passes, 3x2 pixels leave the second, third and fifth empty: they begin
  // at column 4, row 4 and row 2. The others hold 1, 1, 1 and 3 pixels.
  samples.push_back({"png", Scene + "-crop 3x2+0+0 +repage -interlace PNG" + PngAs(2, 8)});
  return samples;
}

// Adds up the differences of all four bytes but divides by three channels, so a picture off by 9
// in one colour everywhere scores 3, the limit of the JPEG samples. The image needs at least as
// many pixels as `expected`, which the caller asserts first.
double MeanError(const ImageRecord& image, const std::vector<uint32_t>& expected) {
  double sum = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const uint32_t wanted = image.HasAlpha ? expected[i] : expected[i] & 0xFFFFFF;
    for (int shift = 0; shift < 32; shift += 8) {
      sum += std::abs(static_cast<int>(image.Pixels[i] >> shift & 0xFF) - static_cast<int>(wanted >> shift & 0xFF));
    }
  }
  return sum / (3.0 * expected.size());
}

class Pictures : public testing::Test {
 protected:
  Pictures() { pc.StartFirmware(); }

  static std::vector<uint32_t> Pixels(const FileBytes& file) {
    const auto image = DecodeImage(file);
    EXPECT_EQ(image.Status(), EFI_SUCCESS);
    return image ? std::vector(image->Pixels.begin(), image->Pixels.end()) : std::vector<uint32_t>();
  }

  Machine pc;
};

TEST_F(Pictures, AgreeWithAnIndependentDecoder) {
  for (const Sample& sample : AcceptedKinds()) {
    SCOPED_TRACE(sample.Format + ": " + sample.Recipe);
    const FileBytes file = sample.Encode();
    const std::vector<uint32_t> expected = MagickPixels(file, sample.Format.substr(0, 3) == "gif" ? "gif"
                                                              : sample.Format == "bmp3"           ? "bmp"
                                                                                                  : sample.Format);
    const auto image = DecodeImage(file);
    ASSERT_EQ(image.Status(), EFI_SUCCESS);
    ASSERT_EQ(image->Pixels.size(), expected.size());
    // Expected of each PNG sample, even a grey or palette one without alpha, and of no other, not
    // even the BMP written with an alpha channel.
    EXPECT_EQ(image->HasAlpha, sample.Format == "png");
    EXPECT_LE(MeanError(*image, expected), sample.Tolerance);
  }
}

TEST_F(Pictures, OfOtherKindsAreRefused) {
  for (const Sample& sample : std::vector<Sample>{
           {"png", Scene + "-colorspace Gray" + PngAs(0, 16)},
           {"png", Scene + "-colors 4" + PngAs(3, 2)},
           {"png", Translucent + PngAs(6, 16)},
           {"png", Translucent + "-colorspace Gray" + PngAs(4, 16)},
           {"jpeg", Scene + "-interlace JPEG"},
           {"jpeg", Scene + "-sampling-factor 2x1"},
           {"jpeg", Scene + "-colorspace Gray"},
           {"jpeg", Scene + "-colorspace CMYK"},
           {"pcx", Scene + "-type TrueColor"},
           {"bmp3", Scene + "-colors 200 -type Palette -compress RLE"},
           {"bmp", Scene + "-define bmp:subtype=RGB565"},
           {"tiff", Scene},
       }) {
    EXPECT_EQ(DecodeImage(sample.Encode()).Status(), sample.Format == "png" ? EFI_ABORTED : EFI_UNSUPPORTED)
        << sample.Recipe;
  }

  FileBytes topDown = Sample{"bmp3", Scene}.Encode();
  // Offset 22 holds the height: 14 bytes of file header, then the info header's size and width. A
  // negative height means rows from the top down; there are still 37 of them.
  WriteAt(topDown, 22, int32_t{-37});
  EXPECT_EQ(DecodeImage(topDown).Status(), EFI_UNSUPPORTED);
}

TEST_F(Pictures, CutShortAreRefusedAndLeaveNothingAllocated) {
  // The cuts below are dense at the start and sparse later: every length up to 16, then 18, 20 and
  // ever larger steps. One census at the end covers them all.
  const Census before = pc.TakeCensus();
  for (const Sample& sample : std::vector<Sample>{
           {"png", Scene}, {"jpeg", Scene}, {"bmp3", Scene}, {"pcx", Scene + "-colors 200 -type Palette"}}) {
    const FileBytes file = sample.Encode();
    // The last few bytes are padding, or an end mark that no decoder needs.
    for (size_t size = 0; size + 4 < file.size(); size += 1 + size / 16) {
      EXPECT_FALSE(DecodeImage(FileBytes(file.begin(), file.begin() + size))) << sample.Format << " of " << size;
    }
  }
  EXPECT_EQ(pc.TakeCensus(), before);
}

TEST_F(Pictures, AGifCutShortKeepsWhatItDrewAndOnlyOneCutInsideItsHeaderIsRefused) {
  const Census before = pc.TakeCensus();
  const FileBytes file = Sample{"gif", Scene}.Encode();
  const std::vector<uint32_t> whole = Pixels(file);
  // The signature and screen descriptor take 13 bytes, and the low three bits n of byte 10 give a
  // palette of 2^(n+1) colours of three bytes. With n = 7 that is 13 + 768 = 781. From that length
  // on a cut must decode, if only to black.
  const size_t header = 13 + (size_t{3} << ((file[10] & 7) + 1));
  std::vector<size_t> sizes;
  for (size_t size = 0; size < file.size(); size += 1 + size / 16) sizes.push_back(size);
  sizes.push_back(file.size());
  ptrdiff_t drawnBefore = 0;
  for (const size_t size : sizes) {
    const auto cut = DecodeImage(FileBytes(file.begin(), file.begin() + size));
    if (size < header) {
      EXPECT_EQ(cut.Status(), EFI_UNSUPPORTED) << size;
      continue;
    }
    ASSERT_TRUE(cut) << size;
    // The rows are drawn in order, so what was drawn is the start of the whole picture, and the rest is still black.
    const std::span<const uint32_t> pixels = cut->Pixels.Span();
    // Counts the pixels from the start that agree with the whole picture. A black pixel just after
    // the cut agrees too, which raises the count but does not disturb the checks below.
    const ptrdiff_t drawn = std::ranges::mismatch(pixels, whole).in1 - pixels.begin();
    EXPECT_TRUE(std::ranges::all_of(pixels.subspan(drawn), [](uint32_t pixel) { return pixel == 0; })) << size;
    EXPECT_GE(drawn, drawnBefore) << size;
    drawnBefore = drawn;
  }
  EXPECT_EQ(drawnBefore, std::ssize(whole));
  EXPECT_EQ(pc.TakeCensus(), before);
}

struct Chunk {
  std::string Type;
  FileBytes Body;
};

/// A picture of 8 bits whose chunks all have a wrong CRC. Its data comes in two chunks, with an empty one between.
FileBytes Png(uint32_t width, uint32_t height, uint8_t colorType, const FileBytes& rows,
              std::vector<Chunk> chunks = {}) {
  FileBytes header;
  tools::Put(header, std::byteswap(width));
  tools::Put(header, std::byteswap(height));
  header.insert(header.end(), {8, colorType, 0, 0, 0});
  FileBytes stream(compressBound(rows.size()));
  uLongf size = stream.size();
  compress(stream.data(), &size, rows.data(), rows.size());

  chunks.insert(chunks.begin(), {"IHDR", header});
  // Extra chunks thus stand between IHDR and the data, where PLTE and tRNS belong. The data splits
  // after three bytes, one past the zlib header, so decompression has to carry on from one chunk
  // to the next.
  chunks.insert(
      chunks.end(),
      {{"IDAT", {&stream[0], &stream[3]}}, {"IDAT", {}}, {"IDAT", {&stream[3], &stream[size]}}, {"IEND", {}}});
  FileBytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Chunk& chunk : chunks) {
    tools::Put(file, std::byteswap(static_cast<uint32_t>(chunk.Body.size())));
    tools::PutBytes(file, ContentBytes(chunk.Type));
    tools::PutBytes(file, chunk.Body);
    tools::Put(file, uint32_t{0});
  }
  return file;
}

// The first file makes grey 0 the transparent key, so only the 9 shows. In the second, index 12
// lies past a palette of one entry. The third lacks its last byte: its second row uses the filter
// that adds the pixel above, 5 + 1 = 6, and the pixel after that stays 0.
TEST_F(Pictures, PngLeavesTransparentWhatItHasNoColorFor) {
  EXPECT_THAT(Pixels(Png(2, 1, 0, {0, 0, 9}, {{"tRNS", {0, 0}}})), ElementsAre(0, 0xFF090909));
  EXPECT_THAT(Pixels(Png(2, 1, 3, {0, 0, 12}, {{"PLTE", {1, 2, 3}}})), ElementsAre(0xFF010203, 0));
  EXPECT_THAT(Pixels(Png(2, 2, 0, {0, 1, 2, 2, 5})), ElementsAre(0xFF010101, 0xFF020202, 0xFF060606, 0));
}

// Each file breaks one rule: filter types end at 4, a 1x1 grey picture needs 2 bytes and not 64, a
// palette is a multiple of three bytes and at most 768, tRNS may not accompany an alpha channel,
// and 32768 x 32768 pixels of four bytes would take 4 GiB.
TEST_F(Pictures, PngRefusesCorruptData) {
  const std::pair<const char*, FileBytes> cases[] = {
      {"filter type", Png(1, 1, 0, {5, 0})},
      {"surplus rows", Png(1, 1, 0, FileBytes(64))},
      {"ragged palette", Png(1, 1, 3, {0, 0}, {{"PLTE", {1, 2}}})},
      {"long palette", Png(1, 1, 3, {0, 0}, {{"PLTE", FileBytes(771)}})},
      {"key beside alpha", Png(1, 1, 4, {0, 0, 0}, {{"tRNS", {0, 0}}})},
      {"too many pixels", Png(32768, 32768, 0, {0})},
  };
  for (const auto& [what, file] : cases) EXPECT_EQ(DecodeImage(file).Status(), EFI_ABORTED) << what;
}

// The corners 0,0 and 2,1 are inclusive, so the picture is 3x2. Palette entry 1 is red and entry 2
// green. A row takes four bytes: C2 12 C2 00 unpacks to 12 12 00 00, read as 1, 2, 1, and the
// literal 20 10 00 00 gives 2, 0, 1. The run of five bytes at the end no longer fits a row.
TEST_F(Pictures, PcxOfFourBitsUsesTheHeaderPaletteAndSkipsPadding) {
  FileBytes file = {0x0A, 5, 1, 4, 0, 0, 0, 0, 2, 0, 1, 0};
  file.resize(128);
  file[16 + 3] = file[16 + 7] = 0xFF;
  file[65] = 1;
  file[66] = 4;
  file.insert(file.end(), {0xC2, 0x12, 0xC2, 0, 0x20, 0x10, 0, 0});
  EXPECT_THAT(Pixels(file), ElementsAre(0xFF0000, 0x00FF00, 0xFF0000, 0x00FF00, 0, 0xFF0000));
  file[128] = 0xC5;
  EXPECT_EQ(DecodeImage(file).Status(), EFI_UNSUPPORTED);
}

TEST_F(Pictures, GifFramesAreDrawnOverOneAnotherAndCutToTheCanvas) {
  const FileBytes file =
      Magick("-delay 5 -size 3x1 xc:red '(' -size 4x2 xc:blue -repage 3x1+2+0 -set delay 25 ')' gif:-");
  auto gif = GifDecoder::Open(file);
  ASSERT_TRUE(gif);
  // The second image covers columns 2 to 5 of a canvas three wide, so a single pixel changes. A
  // delay of 5 hundredths comes back as 100 ms, one of 25 as 250. After the last frame comes 0,
  // which ValueOr(1) tells apart from a failure.
  for (int round = 0; round < 2; ++round, gif->Rewind()) {
    EXPECT_EQ(gif->DecodeFrame().ValueOr(), 100u);
    EXPECT_THAT(gif->Canvas().Pixels.Span(), ElementsAre(0xFF0000, 0xFF0000, 0xFF0000));
    EXPECT_EQ(gif->DecodeFrame().ValueOr(), 250u);
    EXPECT_THAT(gif->Canvas().Pixels.Span(), ElementsAre(0xFF0000, 0xFF0000, 0x0000FF));
    EXPECT_THAT(gif->Changed(), testing::FieldsAre(2, 0, 1, 1));
    EXPECT_EQ(gif->DecodeFrame().ValueOr(1), 0u);
  }
}

/// Codes of one width, least significant bit first, in one sub-block. Two codes after a clear code still have the
/// width that it sets.
FileBytes Lzw(uint8_t rootBits, std::initializer_list<uint32_t> codes) {
  FileBytes packed;
  uint32_t bits = 0;
  int count = 0;
  for (const uint32_t code : codes) {
    bits |= code << count;
    // With two root bits, codes 4, 1 and 2 take three bits each: 4 + 8 + 128 = 0x8C leaves as a
    // byte, and the ninth bit waits for the next code.
    for (count += rootBits + 1; count >= 8; count -= 8, bits >>= 8) packed.push_back(static_cast<uint8_t>(bits));
  }
  if (count > 0) packed.push_back(static_cast<uint8_t>(bits));
  FileBytes data = {rootBits, static_cast<uint8_t>(packed.size())};
  data.insert(data.end(), packed.begin(), packed.end());
  data.push_back(0);
  return data;
}

/// An image one row high, with a graphic control block in front of it when it has a delay.
FileBytes GifImage(uint16_t left, uint16_t width, const FileBytes& lzw, uint16_t delay = 0) {
  FileBytes image;
  if (delay != 0) image = {0x21, 0xF9, 4, 0, static_cast<uint8_t>(delay), static_cast<uint8_t>(delay >> 8), 0, 0};
  image.insert(image.end(), {0x2C, static_cast<uint8_t>(left), static_cast<uint8_t>(left >> 8), 0, 0,
                             static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8), 1, 0, 0});
  image.insert(image.end(), lzw.begin(), lzw.end());
  return image;
}

/// A canvas of 4x1 pixels whose colours 0 to 3 are black, red, green and blue.
FileBytes Gif(std::initializer_list<FileBytes> blocks) {
  // In 0x81 the high bit announces a global palette, and the low bits, 1, give it 2^(1+1) = 4
  // entries.
  FileBytes file = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 1, 0, 0x81, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  for (const FileBytes& block : blocks) file.insert(file.end(), block.begin(), block.end());
  file.push_back(0x3B);
  return file;
}

constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF;

TEST_F(Pictures, GifDataThatGoesWrongInsideAFrameEndsTheDecodeAndKeepsWhatWasDrawn) {
  // With two root bits, 4 clears the table, 5 ends the data and the first new entry is 6. Right
  // after a clear and a 3, a 7 is therefore past the table. An empty image ends the decode too, so
  // the image behind it is not drawn.
  const FileBytes redGreenBlueRed = GifImage(0, 4, Lzw(2, {4, 1, 2, 4, 3, 1, 5}));
  const std::tuple<const char*, FileBytes, std::vector<uint32_t>> cases[] = {
      {"sound", Gif({redGreenBlueRed}), {Red, Green, Blue, Red}},
      {"no end code", Gif({GifImage(0, 4, Lzw(2, {4, 1, 2, 4, 3, 1}))}), {Red, Green, Blue, Red}},
      {"a code past the table", Gif({GifImage(0, 4, Lzw(2, {4, 1, 2, 4, 3, 7, 5}))}), {Red, Green, Blue, 0}},
      {"an index past the colours", Gif({GifImage(0, 4, Lzw(9, {512, 1, 300, 513}))}), {Red, 0, 0, 0}},
      {"an empty image without codes",
       Gif({GifImage(0, 2, Lzw(2, {4, 1, 1, 5})), GifImage(2, 0, {2, 0}), GifImage(2, 2, Lzw(2, {4, 2, 2, 5}))}),
       {Red, Red, 0, 0}},
      {"a bad second image",
       Gif({GifImage(0, 2, Lzw(2, {4, 1, 1, 5})), GifImage(2, 2, Lzw(2, {4, 2, 7, 5}))}),
       {Red, Red, Green, 0}},
      {"a bad code size", Gif({redGreenBlueRed, GifImage(0, 4, Lzw(12, {}))}), {Red, Green, Blue, Red}},
      {"a bad block", Gif({redGreenBlueRed, {0x00}}), {Red, Green, Blue, Red}},
  };
  for (const auto& [what, file, expected] : cases) EXPECT_THAT(Pixels(file), ElementsAreArray(expected)) << what;
}

TEST_F(Pictures, JpegRestartMarkersChangeNoPixel) {
  // jpegtran rewrites the file without loss, with a marker after every 3 blocks. At 2x2 sampling,
  // 53x37 pixels are 4x3 blocks of 16x16, so markers also fall inside a row, not just at its end.
  const FileBytes plain = Sample{"jpeg", Scene + "-sampling-factor 2x2"}.Encode();
  EXPECT_THAT(Pixels(Filter("jpegtran -restart 3B", plain)), ElementsAreArray(Pixels(plain)));
}

}  // namespace
}  // namespace foyer::test
