/*
 * Emulates a graphics output that draws into memory and logs what it was asked to do. Blt checks a
 * request, records it and copies pixels into the frame, which Capture, Pixel and SavePng read
 * back. Enter sets up the state of a mode for both PowerOn and SetMode, and drops the old frame.
 * Connect installs pointers to members and to the EDID bytes, so the display must stay in place,
 * and the EDID unchanged, from then on. Monitors are therefore chosen before power-on.
 */
#include "tests/firmware/devices/Display.h"

#include <numeric>
#include <ostream>
#include <png.h>

#include "tests/firmware/kernel/Handles.h"
#include "tests/firmware/kernel/Paths.h"
#include "tests/firmware/kernel/Pool.h"

namespace foyer::test {
namespace {

constexpr size_t PixelSize = sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);

struct [[gnu::packed]] EdidBlock {
  uint8_t Magic[8] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
  uint8_t Product[10] = {};
  uint8_t Version[2] = {1, 4};
  uint8_t BasicParameters[4] = {};
  /// Its preferred timing is the panel's own resolution.
  uint8_t FeatureSupport = 2;
  // These 29 bytes bring the timing to offset 54, where an EDID has its first detailed timing.
  uint8_t ColorsAndStandardTimings[29] = {};
  /// The preferred timing. The high four bits of each size lie in the upper half of a byte of their own.
  uint16_t PixelClock = 14850;
  uint8_t WidthLow = 0, HorizontalBlanking = 0, WidthHigh = 0;
  uint8_t HeightLow = 0, VerticalBlanking = 0, HeightHigh = 0;
  uint8_t Rest[65] = {};
  uint8_t Checksum = 0;
};
static_assert(sizeof(EdidBlock) == 128);

// The format says that there is no frame buffer to write to, so all drawing has to come through
// Blt and into its log.
EFI_GRAPHICS_OUTPUT_MODE_INFORMATION InfoOf(Resolution size) {
  return {0, size.Width, size.Height, PixelBltOnly, {}, size.Width};
}

/// A rectangle's first pixel, and the bytes from one of its rows to the next.
struct Rows {
  uint8_t* First;
  // May be 0 for a source, which then repeats one row.
  size_t Stride;
};

Rows RowsAt(void* pixels, size_t stride, size_t x, size_t y) {
  return {static_cast<uint8_t*>(pixels) + y * stride + x * PixelSize, stride};
}

// Works for overlapping rectangles of one frame. If the target lies behind the source, rows go
// from the last to the first: moving down by one row from the top would overwrite row 1 before it
// was read. Within a row, memmove takes care of it.
void CopyRows(Rows to, Rows from, size_t width, size_t height) {
  for (size_t i = 0; i < height; ++i) {
    const size_t row = to.First > from.First ? height - 1 - i : i;
    std::memmove(to.First + row * to.Stride, from.First + row * from.Stride, width * PixelSize);
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Resolution& resolution) {
  return out << resolution.Width << 'x' << resolution.Height;
}

std::ostream& operator<<(std::ostream& out, const BltRecord& blt) {
  // Indexed by the operation, so the order must be that of the enumeration.
  static constexpr const char* Names[] = {"fill", "read", "write", "move"};
  return out << Names[blt.Operation] << ' ' << blt.Width << 'x' << blt.Height << " at " << blt.X << ',' << blt.Y;
}

void Display::UseMonitor(uint32_t width, uint32_t height) {
  // Erased first, so that a size already in the list moves to the front instead of appearing
  // twice.
  std::erase(Modes, Resolution{width, height});
  Modes.insert(Modes.begin(), {width, height});
  // 1920 is 0x780, so the low byte is 0x80 and the high one 0x70. There are 12 bits for each size,
  // up to 4095.
  Edid = Pack(EdidBlock{.WidthLow = static_cast<uint8_t>(width),
                        .WidthHigh = static_cast<uint8_t>(width >> 8 << 4),
                        .HeightLow = static_cast<uint8_t>(height),
                        .HeightHigh = static_cast<uint8_t>(height >> 8 << 4)});
  // The checksum byte is still 0 in the sum. Its negative makes all 128 bytes add up to 0 modulo
  // 256: a sum ending in 0x34 gives 0xCC.
  Edid.back() = static_cast<uint8_t>(-std::accumulate(Edid.begin(), Edid.end(), 0));
}

void Display::PowerOn() {
  Blts.clear();
  ModeChanges.clear();
  RefusedBlts = 0;
  // Not through SetMode, so that the starting mode does not count as a change.
  Enter(0);
}

void Display::Connect(EFI_SYSTEM_TABLE& table) {
  protocol_ = {Service<&Display::QueryMode>, Service<&Display::SetMode>, Service<&Display::Blt>, &mode_};
  edid_ = {static_cast<uint32_t>(Edid.size()), Edid.data()};
  const EFI_HANDLE handle = The<Handles>().Install(table.ConsoleOutHandle, protocol_);
  // Static because the handle gets a pointer to its bytes.
  static const Bytes path = MakePath({PciNodes(2, 0)});
  The<Handles>().Install(handle, EFI_DEVICE_PATH_PROTOCOL::Guid, path.data());
  if (!Edid.empty()) The<Handles>().Install(handle, edid_);
}

// Also refreshes the number of modes, so a changed list counts from here on. An index outside the
// list throws. Without its frame the screen is black again.
void Display::Enter(uint32_t mode) {
  info_ = InfoOf(Modes.at(mode));
  mode_ = {static_cast<uint32_t>(Modes.size()), mode, &info_, sizeof(info_)};
  frame_.clear();
}

size_t Display::PixelsWritten() const {
  size_t pixels = 0;
  // Pixels drawn twice count twice, so this measures the work and not the area covered.
  for (const BltRecord& blt : Blts) pixels += blt.Operation != EfiBltVideoToBltBuffer ? blt.Width * blt.Height : 0;
  return pixels;
}

bool Display::Contains(size_t x, size_t y, size_t width, size_t height) const {
  const Resolution size = Size();
  // Written with subtractions so that a huge x or y cannot wrap around. On a width of 1024, a
  // rectangle 100 wide may start at 924 at most.
  return width <= size.Width && x <= size.Width - width && height <= size.Height && y <= size.Height - height;
}

uint32_t Display::Pixel(size_t x, size_t y) const { return Capture(x, y, 1, 1).front(); }

std::vector<uint32_t> Display::Capture(size_t x, size_t y, size_t width, size_t height) const {
  if (!Contains(x, y, width, height)) Die("the rectangle to look at is not on the screen");
  std::vector<uint32_t> pixels(width * height);
  // Nothing has been drawn in this mode yet, so the zeros stand for a black screen.
  if (frame_.empty() || pixels.empty()) return pixels;
  const Rows screen = RowsAt(const_cast<uint8_t*>(frame_.data()), Size().Width * PixelSize, x, y);
  CopyRows(RowsAt(pixels.data(), width * PixelSize, 0, 0), screen, width, height);
  // Drops the fourth byte of each pixel, which is not a colour, so that tests can compare plain
  // values.
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

void Display::SavePng(const std::string& path) const {
  Bytes colours;
  for (const uint32_t pixel : Capture()) {
    for (const int shift : {16, 8, 0}) colours.push_back(static_cast<uint8_t>(pixel >> shift));
  }
  png_image image{
      .version = PNG_IMAGE_VERSION, .width = Size().Width, .height = Size().Height, .format = PNG_FORMAT_RGB};
  if (png_image_write_to_file(&image, path.c_str(), 0, colours.data(), 0, nullptr) == 0)
    Complain("cannot write " + path);
}

EFI_STATUS Display::QueryMode(Protocol*, uint32_t mode, UINTN* size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info) {
  // The mode must exist and both outputs be given. The caller gets its own copy from the pool, not
  // a pointer to the display's state.
  if (mode >= Modes.size() || size == nullptr || info == nullptr) return EFI_INVALID_PARAMETER;
  *size = sizeof(**info);
  *info = static_cast<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION*>(The<Pool>().Duplicate(Pack(InfoOf(Modes[mode]))));
  return *info != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS Display::SetMode(Protocol*, uint32_t mode) {
  if (mode >= Modes.size()) return EFI_UNSUPPORTED;
  // Setting the current mode again also clears the screen and is logged.
  Enter(mode);
  ModeChanges.push_back(Size());
  return EFI_SUCCESS;
}

EFI_STATUS Display::Blt(Protocol*, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION operation,
                        UINTN sourceX, UINTN sourceY, UINTN destinationX, UINTN destinationY, UINTN width, UINTN height,
                        UINTN delta) {
  // Both flags are about the screen: a fill or a write from the buffer reads nothing there, and a
  // move does both.
  const bool reads = operation == EfiBltVideoToBltBuffer || operation == EfiBltVideoToVideo;
  const bool writes = operation != EfiBltVideoToBltBuffer;
  if (operation > EfiBltVideoToVideo || width == 0 || height == 0) return EFI_INVALID_PARAMETER;
  // Only rectangles on the screen can be checked, since the buffer's size is unknown. A refused
  // request is counted but not logged, while an empty or unknown one is not even counted.
  if ((reads && !Contains(sourceX, sourceY, width, height)) ||
      (writes && !Contains(destinationX, destinationY, width, height))) {
    ++RefusedBlts;
    return EFI_INVALID_PARAMETER;
  }
  Blts.push_back({operation, writes ? destinationX : sourceX, writes ? destinationY : sourceY, width, height});

  const size_t stride = Size().Width * PixelSize;
  // Creates a black frame at the first Blt of a mode and changes nothing later.
  frame_.resize(stride * Size().Height);
  // Zero means that the buffer's rows follow each other without a gap.
  if (delta == 0) delta = width * PixelSize;
  const Rows to = writes ? RowsAt(frame_.data(), stride, destinationX, destinationY)
                         : RowsAt(buffer, delta, destinationX, destinationY);
  if (operation == EfiBltVideoFill) {
    // One row of the colour serves for all rows, as its stride is 0.
    std::vector row(width, *buffer);
    CopyRows(to, RowsAt(row.data(), 0, 0, 0), width, height);
  } else {
    CopyRows(to, reads ? RowsAt(frame_.data(), stride, sourceX, sourceY) : RowsAt(buffer, delta, sourceX, sourceY),
             width, height);
  }
  return EFI_SUCCESS;
}

}  // namespace foyer::test
