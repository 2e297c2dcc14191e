/*
 * Checks the quiet-boot screen and the ACPI boot graphics table that tells an operating system
 * about the logo on it. The fixture turns quiet boot on in the stored variables, so a test
 * arranges pictures, disks or hooks before it powers the machine on. Table and LogoEdges then read
 * the published table and follow its image address to the picture, to be compared with the
 * display. Besides the logo, the tests cover the screen mode, the progress bar and what launched
 * programs do to the picture.
 */
#include <gmock/gmock.h>
#include <set>

#include "assets/Pictures.h"
#include "core/lib/ByteReader.h"
#include "core/lib/Services.h"
#include "graphics/image/BmpHeader.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BootFlow.h"
#include "platform/protocols/PostManager.h"
#include "platform/uefi/AcpiTable.h"
#include "platform/uefi/OemBadging.h"
#include "tests/firmware/Machine.h"
#include "tests/support/Magick.h"

namespace foyer::test {
namespace {

using testing::Contains;
using testing::Each;
using testing::Ne;

using BootGraphicsTable = EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE;

// Adds up modulo 256. An ACPI table is valid when all its bytes, the checksum included, add up to
// 0.
uint8_t ByteSum(const Bytes& bytes) {
  uint8_t sum = 0;
  for (const uint8_t byte : bytes) sum += byte;
  return sum;
}

/// A badging driver that has no picture to give.
EFI_STATUS NoBadge(EFI_OEM_BADGING_PROTOCOL*, uint32_t*, uint32_t*, uint8_t**, UINTN*, uint32_t*, UINTN*, UINTN*) {
  return EFI_NOT_FOUND;
}

// Has to come before the power-on that is to see the setting, and once for every machine that a
// test makes for itself.
void TurnOnQuietBoot(Machine& pc) {
  const BrowserSettings settings = {.QuietBoot = 1};
  pc.Nvram.Set(BrowserSettingsVariableName, BrowserSettingsVariableGuid,
               Bytes(BytesOf(settings).begin(), BytesOf(settings).end()));
}

// Turns quiet boot on before the test body runs, so a test that needs something else on the volume
// or the display can still set it up before the first power-on.
class QuietBoot : public testing::Test {
 protected:
  QuietBoot() { TurnOnQuietBoot(pc); }

  std::vector<Bytes> Tables() const { return pc.Acpi.Tables("BGRT"); }

  /// The one table that the root table lists, which must be Foyer's.
  BootGraphicsTable Table() const {
    const std::vector<Bytes> tables = Tables();
    EXPECT_EQ(tables.size(), 1u);
    // The expectation above does not stop the test, so an empty table keeps the next lines from
    // reading past the end. Its image address of 0 makes LogoEdges return early.
    if (tables.empty()) return {};
    EXPECT_EQ(tables[0].size(), sizeof(BootGraphicsTable));
    EXPECT_EQ(ByteSum(tables[0]), 0) << "checksum";
    const auto table = *ReadAt<BootGraphicsTable>(tables[0]);
    // The field has no terminator, hence the explicit length of 6.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(table.Header.OemId), 6), "TUNDRA");
    return table;
  }

  /// The top and the bottom row of the published logo, as the screen shows them now, without the reserved byte.
  std::pair<std::vector<uint32_t>, std::vector<uint32_t>> LogoEdges() const {
    const BootGraphicsTable table = Table();
    if (table.ImageAddress == 0) return {};
    // The host shares its address space with the simulated firmware, so the table's address can be
    // read as a pointer.
    const auto header = ReadAt<BmpHeader>({reinterpret_cast<const uint8_t*>(table.ImageAddress), sizeof(BmpHeader)});
    const auto row = [&](size_t y) {
      std::vector<uint32_t> pixels = pc.Display.Capture(table.ImageOffsetX, y, header->Width, 1);
      for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
      return pixels;
    };
    // Both rows come from the display, not from the BMP. With an offset of 100 and a height of 30,
    // they are rows 100 and 129.
    return {row(table.ImageOffsetY), row(table.ImageOffsetY + header->Height - 1)};
  }

  Machine pc;
};

TEST_F(QuietBoot, TheLogoIsPublishedAsItStandsOnTheScreenUntilTabCoversIt) {
  pc.PowerOn();
  const BootGraphicsTable table = Table();
  EXPECT_EQ(table.Header.Signature, AcpiName("BGRT"));
  EXPECT_EQ(table.Version, 1);
  EXPECT_EQ(table.Displayed, 1);
  EXPECT_EQ(table.ImageType, 0);

  // The picture is a bottom-up BMP of what the screen shows where the logo was drawn.
  const auto* bmp = reinterpret_cast<const uint8_t*>(table.ImageAddress);
  const BmpHeader header = *ReadAt<BmpHeader>({bmp, sizeof(BmpHeader)});
  EXPECT_EQ(std::string_view(header.Signature, 2), "BM");
  EXPECT_EQ(header.BitsPerPixel, 24);
  const std::vector<uint32_t> shown =
      pc.Display.Capture(table.ImageOffsetX, table.ImageOffsetY, header.Width, header.Height);
  ASSERT_GT(header.Width * header.Height, 0u);
  // The logo is centred across the screen.
  EXPECT_EQ(table.ImageOffsetX + header.Width / 2, pc.Display.Size().Width / 2);
  size_t differing = 0;
  for (size_t y = 0; y < header.Height; ++y) {
    // Screen row 0 is the last one stored, so for a height of 30 it is found 29 strides after the
    // pixel offset.
    const uint8_t* row = bmp + header.PixelOffset + (header.Height - 1 - y) * header.RowStride();
    for (size_t x = 0; x < header.Width; ++x) {
      // BMP pixels are stored blue, green, red, which gives the display's layout with red in the
      // highest of the three bytes.
      const uint32_t color = row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16;
      differing += color != (shown[y * header.Width + x] & 0xFFFFFF);
    }
  }
  EXPECT_EQ(differing, 0u);
  // A screen of one colour would match its own capture just as well, so at least two colours are
  // asked for.
  EXPECT_NE(std::set(shown.begin(), shown.end()).size(), 1u) << "the logo is not blank";

  pc.Press(Key::Tab);
  // The table stays published when the logo is covered, and only its Displayed field changes.
  EXPECT_EQ(Table().Displayed, 0);
  pc.EnterSetup();
  EXPECT_EQ(Table().Displayed, 0);
}

TEST_F(QuietBoot, TheFirmwaresOwnTableGivesWaySoThatAnOperatingSystemFindsOurs) {
  // The firmware publishes the logo that it showed before the board's drivers started.
  ASSERT_EQ(pc.StartFirmware().Acpi.Tables("BGRT").size(), 1u);
  pc.PowerOn();
  // Table insists on a single entry with the driver's OEM id, so this also shows that the
  // firmware's own table is gone.
  EXPECT_EQ(Table().Displayed, 1);
  pc.Press(Key::Tab);
  EXPECT_EQ(Table().Displayed, 0);
}

TEST_F(QuietBoot, AnAnimatedLogoIsPublishedAsNoLongerShown) {
  // Two plain frames of different colours that last a tenth of a second each. A wait of 0.15
  // seconds therefore ends on the other frame, and the centre pixel must have changed.
  pc.Volume.Put(Picture::DefaultLogo,
                Magick("-delay 10 -size 40x30 xc:'#085F72' '(' -size 40x30 xc:'#56DDFF' ')' -loop 0 gif:-"));
  pc.PowerOn();
  EXPECT_EQ(Table().Displayed, 0);
  const size_t x = pc.Display.Size().Width / 2;
  const size_t y = pc.Display.Size().Height / 2;
  const uint32_t first = pc.Display.Pixel(x, y);
  pc.Wait(0.15);
  EXPECT_NE(pc.Display.Pixel(x, y), first) << "the logo moves on to its next frame";
}

TEST_F(QuietBoot, ALogoCutShortShowsWhatItDrewAsAStillPicture) {
  const Bytes logo = Magick("-seed 3 -size 40x30 xc: +noise Random gif:-");
  // Only the first two thirds of the data remain. The top row can still be decoded, while the
  // bottom row stays black. The seed gives the same noise on each run.
  pc.Volume.Put(Picture::DefaultLogo, Bytes(logo.begin(), logo.begin() + logo.size() * 2 / 3));
  pc.PowerOn();
  EXPECT_EQ(Table().Displayed, 1);
  const auto [top, bottom] = LogoEdges();
  EXPECT_THAT(top, Contains(Ne(0u)));
  EXPECT_THAT(bottom, Each(0u)) << "not drawn";
}

TEST_F(QuietBoot, AnAnimationStopsAtAFrameThatGoesWrongWithWhatItDrew) {
  const Bytes logo =
      Magick("-delay 10 -size 40x30 xc:'#085F72' '(' -seed 3 -size 40x30 xc: +noise Random ')' -loop 0 gif:-");
  // The cut falls in the second frame, whose noise hardly compresses and takes up the end of the
  // data. The plain first frame stays whole.
  pc.Volume.Put(Picture::DefaultLogo, Bytes(logo.begin(), logo.end() - 300));
  pc.PowerOn().Wait(0.15);
  const auto shown = LogoEdges();
  // The top row already shows noise from the second frame, while the bottom row still has the
  // first frame's colour.
  EXPECT_THAT(shown.first, Contains(Ne(0x085F72u))) << "the second frame";
  EXPECT_THAT(shown.second, Each(0x085F72u)) << "the rest of the first";
  // Half a second is long enough for several frames, so a loop that went on would change the
  // edges.
  for (int tick = 0; tick < 5; ++tick) {
    pc.Wait(0.1);
    EXPECT_EQ(LogoEdges(), shown) << "stands still";
  }
}

TEST_F(QuietBoot, NothingDrawnIsNothingPublished) {
  pc.Volume.Hide(Picture::DefaultLogo);
  pc.PowerOn();
  // Not even the table that the firmware published for its own logo is left.
  EXPECT_THAT(Tables(), testing::IsEmpty());
}

TEST_F(QuietBoot, ABadgingDriverWithoutPicturesLeavesTheLogoPublished) {
  // Static because the firmware keeps its address and because the hook below captures nothing.
  static EFI_OEM_BADGING_PROTOCOL badging = {NoBadge};
  pc.BeforeEntry([] {
    EFI_HANDLE handle = nullptr;
    ASSERT_EQ(gBootServices->InstallProtocolInterface(&handle, &EFI_OEM_BADGING_PROTOCOL::Guid, EFI_NATIVE_INTERFACE,
                                                      &badging),
              EFI_SUCCESS);
  });
  pc.PowerOn();
  EXPECT_EQ(Table().Displayed, 1);
}

TEST_F(QuietBoot, TheLogoIsShownInTheMonitorsNativeModeWhenItHasOne) {
  enum class Edid { None, Native, NotNative, NoSuchMode };
  const struct {
    Edid Monitor;
    Resolution Shown;
  } cases[] = {
      {Edid::Native, {1920, 1080}},
      {Edid::NotNative, {800, 600}},
      {Edid::NoSuchMode, {1024, 768}},
      {Edid::None, {1024, 768}},
  };
  for (const auto& [monitor, shown] : cases) {
    SCOPED_TRACE(static_cast<int>(monitor));
    Machine machine;
    TurnOnQuietBoot(machine);
    // 2560 by 1440 is missing from the display's modes below, so the monitor's wish cannot be met
    // and the screen stays at 1024 by 768.
    machine.Display.UseMonitor(monitor == Edid::NoSuchMode ? 2560 : 1920, monitor == Edid::NoSuchMode ? 1440 : 1080);
    // The display starts in a mode of its own choosing, not the monitor's.
    machine.Display.Modes = {{800, 600}, {1024, 768}, {1920, 1080}};
    // Byte 24 of an EDID holds the feature flags, among them the one about the preferred timing.
    // With it cleared, 1920 by 1080 is not chosen although the display offers it.
    if (monitor == Edid::NotNative) machine.Display.Edid.at(24) = 0;
    if (monitor == Edid::None) machine.Display.Edid.clear();
    machine.PowerOn();
    EXPECT_EQ(machine.Display.Size(), shown);
  }
}

TEST_F(QuietBoot, ADriverThatStartsBeforeTheScreenHasItsProgressBarDrawnAStepAtATimeAndItsTextShown) {
  // Keeps the screen away until the hook connects it, so the bar is set up before there is
  // anything to draw on.
  pc.Consoles = ConsoleArrival::Never;
  std::vector<uint32_t> shown;
  pc.AfterEntry([&] {
    auto& post = *LocateProtocol<PostManagerProtocol>();
    // A width of 107 divided by 5 steps gives 21 pixels a step, and the remainder of 2 is dropped.
    // The bar thus covers columns 100 to 204.
    ASSERT_EQ(post.InitProgressBar(100, 600, 107, 10, 5), EFI_SUCCESS);
    pc.ConnectConsoles();
    // The logo drew the first step; this is the second, of 21 pixels each.
    ASSERT_EQ(post.DrawProgressBar(), EFI_SUCCESS);
    // Two steps fill columns 100 to 141, so 142 and 160 are still black. Column 204 is the right
    // edge of the frame, and 205 and 206 lie outside the bar.
    for (const size_t x : {100, 105, 141, 142, 160, 204, 205, 206})
      shown.push_back(pc.Display.Pixel(x, 605) & 0xFFFFFF);
    // Its text goes beneath, in its own colours.
    ASSERT_EQ(post.ShowQuietBootText(u"Starting the network", 100, 620, ImageAlignment::LeftTop, 0x56DDFF, 0x012928),
              EFI_SUCCESS);
  });
  pc.PowerOn();
  EXPECT_THAT(shown, testing::ElementsAre(0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0, 0, 0xC0C0C0, 0, 0));
  const std::vector<uint32_t> text = pc.Display.Capture(100, 620, 200, 16);
  std::set<uint32_t> colors;
  for (const uint32_t pixel : text) colors.insert(pixel & 0xFFFFFF);
  // Finding both colours shows that the glyphs and their background were drawn.
  EXPECT_TRUE(colors.contains(0x56DDFF) && colors.contains(0x012928));
}

TEST_F(QuietBoot, AnImageThatFailsTakesTheLogoWithItSoTheNextOneIsNotToldItIsUp) {
  pc.AddDisk(UsbStick("First")).Put(DefaultLoaderPath, ReturningLoader("first", EFI_LOAD_ERROR));
  pc.AddDisk(UsbStick("Second")).Put(DefaultLoaderPath, BootingLoader("second"));
  std::vector<uint8_t> displayed;
  // Reads the table at the moment of each launch: 1 for the first stick, then 0 for the second,
  // since the first came back with an error.
  pc.Images.OnLaunch = [&](const Launch&) { displayed.push_back(Table().Displayed); };
  pc.PowerOn().Wait(10);
  EXPECT_THAT(displayed, testing::ElementsAre(1, 0));
}

TEST_F(QuietBoot, AProgramThatAsksForTheTextScreenGetsItClearedOnceAndTheLogoCountsAsGone) {
  pc.AddDisk(UsbStick()).Put(DefaultLoaderPath, BootingLoader("text program"));
  struct Seen {
    uint8_t Displayed;
    bool CursorVisible;
    std::string Text;
  };
  std::vector<Seen> seen;
  // Takes a snapshot while the program runs. The expectations are checked after the boot, when the
  // screen may look different.
  const auto look = [&] { seen.push_back({Table().Displayed, pc.Text.Mode().CursorVisible != 0, pc.Text.Contents()}); };
  pc.Images.OnLaunch = [&](const Launch&) {
    auto* console = pc.SystemTable()->ConOut;
    console->OutputString(console, const_cast<CHAR16*>(u"before"));
    look();
    const auto announce = [&] {
      // A null handle makes each announcement install the protocol on a new handle, so the second
      // one is an installation of its own and not a duplicate.
      EFI_HANDLE handle = nullptr;
      static int marker = 0;
      ASSERT_EQ(pc.SystemTable()->BootServices->InstallProtocolInterface(&handle, &TextApplicationStartedGuid,
                                                                         EFI_NATIVE_INTERFACE, &marker),
                EFI_SUCCESS);
    };
    announce();
    look();
    console->OutputString(console, const_cast<CHAR16*>(u"after"));
    announce();
    look();
  };
  pc.PowerOn().Wait(10);

  ASSERT_TRUE(pc.HasBooted());
  // Stops the test here if the launch hook did not take all three snapshots, as the lines below
  // index them.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].Displayed, 1);
  // Plain output does not count as asking for the text screen: the logo is still up and the cursor
  // hidden until the announcement.
  EXPECT_FALSE(seen[0].CursorVisible);
  EXPECT_THAT(seen[0].Text, testing::HasSubstr("before"));
  EXPECT_EQ(seen[1].Displayed, 0);
  EXPECT_TRUE(seen[1].CursorVisible);
  EXPECT_THAT(seen[1].Text, testing::Not(testing::HasSubstr("before")));
  // The second announcement finds nobody listening.
  EXPECT_THAT(seen[2].Text, testing::HasSubstr("after"));
}

}  // namespace
}  // namespace foyer::test
