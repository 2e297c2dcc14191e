/*
 * Powers a test machine on and checks what happens before the operating system starts: the logo
 * strip of a quiet boot, the signal that the consoles are ready, and the halt when too many
 * graphics cards are fitted. The settings, the logo file and the PCI functions are read during the
 * power-on, so each test prepares them first. The strip is judged by comparing the display with
 * the pixels that the firmware saved from beneath it. The cards are simulated by a chip that
 * answers the configuration ports, which the fixture attaches before entry.
 */
#include <gmock/gmock.h>
#include <map>

#include "assets/Pictures.h"
#include "core/lib/Services.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/LogoStripBackground.h"
#include "reference/board/chips/ChipBus.h"
#include "reference/board/chips/Gpio.h"
#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

using reference::AddressSpace;

class QuietBootStrip : public testing::Test {
 protected:
  QuietBootStrip() {
    pc.Nvram.Set(BrowserSettingsVariableName, BrowserSettingsVariableGuid, Pack(BrowserSettings{.QuietBoot = 1}));
    pc.AddDisk().Put(DefaultLoaderPath, BootingLoader("os"));
  }

  /// What the strip covers, and what lay there before it, while the machine is on.
  std::optional<std::pair<Rect, std::vector<uint32_t>>> Background() {
    std::optional<std::pair<Rect, std::vector<uint32_t>>> saved;
    // The record belongs to the firmware, so its place and pixels are copied while the machine
    // runs. The result stays empty when no strip is up.
    pc.Run([&] {
      if (const auto* strip = LocateProtocol<LogoStripBackground>()) {
        const Rect place = {static_cast<int>(strip->X), static_cast<int>(strip->Y), static_cast<int>(strip->Width),
                            static_cast<int>(strip->Height)};
        // The rows follow each other without padding: 452 x 52 makes 23,504 pixels.
        saved.emplace(place, std::vector<uint32_t>(strip->Pixels, strip->Pixels + strip->Width * strip->Height));
      }
    });
    return saved;
  }

  Machine pc;
};

TEST_F(QuietBootStrip, SitsInTheBottomRightCornerAndGivesItsGroundBackBeforeTheBoot) {
  pc.PowerOn();
  const auto background = Background();
  ASSERT_TRUE(background);
  const auto [place, pixels] = *background;
  const Resolution screen = pc.Display.Size();
  // Flush with both edges: on a 1024x768 screen the strip would start at (572, 716).
  EXPECT_EQ(place, (Rect{static_cast<int>(screen.Width) - 452, static_cast<int>(screen.Height) - 52, 452, 52}));
  // Proves that the strip was drawn at all; without this, the same comparison after the boot would
  // also hold if nothing had ever changed.
  EXPECT_NE(pc.Display.Capture(place.X, place.Y, place.Width, place.Height), pixels);

  pc.Wait(10);
  ASSERT_TRUE(pc.HasBooted());
  EXPECT_EQ(pc.Display.Capture(place.X, place.Y, place.Width, place.Height), pixels);
}

// Who waits for the logo hears of it once the keyboard is there too, however late that comes.
TEST(ConsoleReady, IsAnnouncedOnceTheKeyboardHasArrived) {
  constexpr EFI_GUID ConsoleReady = "1BB13967-8B24-411B-9828-18D285A9CC4D"_guid;
  for (const ConsoleArrival arrival : {ConsoleArrival::BeforeEntry, ConsoleArrival::KeyboardAfterEntry}) {
    SCOPED_TRACE(static_cast<int>(arrival));
    Machine pc;
    pc.AddDisk().Put(DefaultLoaderPath, BootingLoader("os"));
    pc.Consoles = arrival;
    size_t beforeKeyboard = 0;
    // Counts at the end of entry: the signal has been given by then if the keyboard was there from
    // the start, and not if it is still to come. Either way the total after the power-on must be
    // exactly one.
    pc.AfterEntry([&] { beforeKeyboard = pc.TimesSignalled(ConsoleReady); });
    pc.PowerOn();
    EXPECT_EQ(beforeKeyboard, arrival == ConsoleArrival::BeforeEntry ? 1u : 0u);
    EXPECT_EQ(pc.TimesSignalled(ConsoleReady), 1u);
    pc.Press(Key::Delete);
    EXPECT_TRUE(pc.Shows(u"Main")) << "the late keyboard works";
  }
}

/// A white 24-bit BMP.
Bytes WhiteBmp(uint32_t width, uint32_t height) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets (15 + 3)
  // & ~3 = 16.
  const uint32_t rowBytes = (width * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * height;
  Bytes bmp = {'B', 'M'};
  const auto put = [&bmp](uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) bmp.push_back(static_cast<uint8_t>(value >> 8 * i));
  };
  // The pixels start at byte 54, behind a file header of 14 bytes and an info header of 40. The
  // order and size of each field are fixed by the format.
  put(54 + pixelBytes, 4), put(0, 4), put(54, 4), put(40, 4), put(width, 4), put(height, 4), put(1, 2), put(24, 2);
  put(0, 4), put(pixelBytes, 4), put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
  bmp.resize(bmp.size() + pixelBytes, 0xFF);
  return bmp;
}

TEST_F(QuietBootStrip, IsLeftOutWhenItIsWiderThanTheScreen) {
  VolumeFile logo = *pc.Volume.Find(Picture::DefaultLogo);
  ASSERT_GE(logo.Sections.size(), 2u);
  // Only the picture's data is exchanged, and it must be in the volume before the power-on reads
  // it. At 4000 pixels it is wider than the screen.
  logo.Sections[1].Data = WhiteBmp(4000, 8);
  pc.Volume.Put(logo);
  pc.PowerOn();
  EXPECT_FALSE(Background());
  // The picture is pure white, so a single white pixel would betray that part of it was drawn.
  EXPECT_THAT(pc.Display.Capture(), testing::Not(testing::Contains(0xFFFFFFu)));
  pc.Wait(10);
  EXPECT_TRUE(pc.HasBooted());
}

/// Configuration space behind the ports 0xCF8 and 0xCFC, for the functions the test puts there.
class PciPorts final : public reference::Chip {
 public:
  void Put(uint8_t bus, uint8_t device, uint8_t function, uint16_t vendor, uint16_t classCode, uint8_t secondary = 0) {
    auto& space = functions_[{bus, device, function}];
    // A second Put for the same function starts from zeros again, so nothing of an earlier card
    // remains.
    space.fill(0);
    space[0] = static_cast<uint8_t>(vendor);
    space[1] = static_cast<uint8_t>(vendor >> 8);
    // The class goes in low byte first: for 0x0604, a PCI bridge, 04 lands at 0x0A and 06 at 0x0B.
    // Byte 0x19 is the bridge's secondary bus.
    space[0x0A] = static_cast<uint8_t>(classCode);
    space[0x0B] = static_cast<uint8_t>(classCode >> 8);
    space[0x19] = secondary;
  }

  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    if (space != AddressSpace::Port || address < 0xCFC || address > 0xCFF) return false;
    value = 0xFFFFFFFF >> (32 - 8 * width);
    // Splits the address written last into bus, device and function: 0x80001800 is bus 0, device
    // 3, function 0. If nothing was put there the read still succeeds, with all ones, as on a real
    // bus.
    const auto found = functions_.find({address_ >> 16 & 0xFF, address_ >> 11 & 0x1F, address_ >> 8 & 7});
    if (found == functions_.end()) return true;
    value = 0;
    // Goes from the highest byte down, so the lowest ends up in the low bits. The port's own
    // offset counts too: with register 0x18 selected, a byte read at 0xCFD gives byte 0x19, the
    // secondary bus.
    for (size_t i = width; i-- > 0;) value = value << 8 | found->second[(address_ & 0xFC) + address - 0xCFC + i];
    return true;
  }

  // Only remembers the address for the next read. Writes to the data ports are declined, so the
  // functions stay as the test put them.
  bool Write(AddressSpace space, uint64_t address, size_t, uint32_t value) override {
    if (space != AddressSpace::Port || address != 0xCF8) return false;
    address_ = value;
    return true;
  }

 private:
  std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::array<uint8_t, 256>> functions_;
  uint32_t address_ = 0;
};

class GraphicsCards : public testing::Test {
 protected:
  GraphicsCards() {
    pc.AddDisk().Put(DefaultLoaderPath, BootingLoader("os"));
    pc.BeforeEntry([this] {
      ASSERT_EQ(reference::AttachChip(ports), EFI_SUCCESS);
      // The jumper is read here, at power-on, and not when the fixture is built, so a test can
      // still set it up to that moment.
      reference::gGpio.SetRegister(0x538, jumper);
    });
  }

  /// Cards behind the first `count` of the ports 00:03.0, 00:02.0 and 00:01.0.
  void FitCards(int count, uint16_t vendor = 0x10DE) {
    for (int i = 0; i < count; ++i) {
      const auto bus = static_cast<uint8_t>(i + 1);
      // The first card goes behind 00:03.0 on bus 1, the second behind 00:02.0 on bus 2 and the
      // third behind 00:01.0 on bus 3.
      ports.Put(0, static_cast<uint8_t>(3 - i), 0, 0x8086, 0x0604, bus);
      ports.Put(bus, 0, 0, vendor, 0x0300);
    }
  }

  // Declared before the machine and so destroyed after it, since the machine's bus refers to this
  // chip.
  PciPorts ports;
  uint32_t jumper = 0;
  Machine pc;
};

TEST_F(GraphicsCards, AThirdCardStopsTheMachineWithTheWarning) {
  FitCards(3);
  pc.PowerOn();
  EXPECT_TRUE(pc.IsHalted());
  // A halt alone could have another cause; that the warning picture was read ties it to the cards.
  EXPECT_THAT(pc.Volume.Reads, testing::Contains(Picture::GraphicsCardWarning));
}

TEST_F(GraphicsCards, TwoCardsOrTheJumperLetItBoot) {
  FitCards(2);
  pc.PowerOn().Wait(10);
  EXPECT_TRUE(pc.HasBooted());

  FitCards(3);
  // With three cards fitted, only bit 8 of the register tells this power-on from the one that
  // halts in the test above.
  jumper = 1u << 8;
  pc.PowerOn().Wait(10);
  EXPECT_TRUE(pc.HasBooted());
}

}  // namespace
}  // namespace foyer::test
