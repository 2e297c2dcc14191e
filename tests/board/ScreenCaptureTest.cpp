// F12 in setup: a picture of the screen on the USB stick, and a box that says how it went.
#include <gmock/gmock.h>

#include "board/capture/ScreenCapture.h"
#include "tests/firmware/Machine.h"
#include "tests/support/Magick.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

std::vector<uint32_t> Opaque(std::vector<uint32_t> pixels) {
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000;
  return pixels;
}

TEST(ScreenCapture, F12PutsTheScreenOnTheStickUnderTheTimeAndASecondInTheSameSecondBesideIt) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick("Quick Stick"));
  pc.Nvram.SetClock({.Year = 2024, .Month = 3, .Day = 5, .Hour = 14, .Minute = 7, .Second = 9});
  pc.EnterSetup();
  const std::vector<uint32_t> screen = pc.Display.Capture();

  pc.Press(Key::F12);
  EXPECT_TRUE(pc.Shows(u"Screen Capture Status"));
  EXPECT_TRUE(pc.Shows(u"Screen Snapshot Succeed. Image File is Saved in  [Quick Stick]:[\\240305140709.BMP]"));
  ASSERT_THAT(stick.List(), ElementsAre("240305140709.BMP"));
  const Bytes file = stick.Get(u"240305140709.BMP");
  EXPECT_EQ(file.size(), 54 + screen.size() * 3);
  EXPECT_EQ(MagickPixels(file, "bmp"), Opaque(screen));

  pc.Answer(u"Ok").Press(Key::F12);
  EXPECT_TRUE(pc.Shows(u"Screen Snapshot Succeed. Image File is Saved in  [Quick Stick]:[\\240305140709_01.BMP]"));
  EXPECT_THAT(stick.List(), ElementsAre("240305140709.BMP", "240305140709_01.BMP"));
  EXPECT_EQ(stick.Get(u"240305140709.BMP"), file);
}

constexpr EFI_TIME CaptureTime = {.Year = 2024, .Month = 3, .Day = 5, .Hour = 14, .Minute = 7, .Second = 9};

TEST(ScreenCapture, AStickWithoutLongNamesGetsEightDigitsAndASecondCaptureBeside) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick("Quick Stick"));
  stick.ShortNamesOnly = true;
  pc.Nvram.SetClock(CaptureTime);
  pc.EnterSetup().Press(Key::F12);
  EXPECT_TRUE(pc.Shows(u"Screen Snapshot Succeed. Image File is Saved in  [Quick Stick]:[\\05140709.BMP]"));
  const Bytes first = stick.Get(u"05140709.BMP");
  pc.Answer(u"Ok").Press(Key::F12);
  EXPECT_TRUE(pc.Shows(u"[Quick Stick]:[\\14070901.BMP]"));
  EXPECT_THAT(stick.List(), ElementsAre("05140709.BMP", "14070901.BMP"));
  EXPECT_EQ(stick.Get(u"05140709.BMP"), first);
}

TEST(ScreenCapture, EveryFailureIsSaidInItsOwnWords) {
  enum class StickState { None, WriteFails, ReadOnly };
  const struct {
    const char* Case;
    StickState Stick;
    std::u16string_view Message;
  } cases[] = {
      {"no stick", StickState::None, u"Can not Detect USB Storage Device."},
      {"stick that refuses the write", StickState::WriteFails, u"Screen Snapshot Failed."},
      {"stick that refuses new files", StickState::ReadOnly, u"Can not Create File. : 05140709.BMP"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Case);
    Machine pc;
    pc.Nvram.SetClock(CaptureTime);
    if (each.Stick != StickState::None) {
      Disk& stick = pc.AddDisk(UsbStick());
      if (each.Stick == StickState::WriteFails) stick.WriteFailure.Always();
      stick.ReadOnly = each.Stick == StickState::ReadOnly;
    }
    pc.EnterSetup().Press(Key::F12);
    EXPECT_TRUE(pc.Shows(each.Message));
    EXPECT_FALSE(pc.Shows(u"Screen Snapshot Succeed."));
  }
}

TEST(ScreenCapture, RowsOfAnOddWidthAreFilledToWholeWords) {
  Machine pc;
  pc.StartFirmware();
  const std::vector<uint32_t> pixels = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203};
  const auto bmp = EncodeScreenBmp(pixels, {3, 2});
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->size(), 54U + 2 * 12);
  EXPECT_EQ(MagickPixels(*bmp, "bmp"), Opaque(pixels));
}

}  // namespace
}  // namespace foyer::test
