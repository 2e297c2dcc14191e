// The board overview: what it finds in the slots and ports, as text for the support mail and on the screen.
#include <gmock/gmock.h>
#include <map>

#include "board/boardscope/Boardscope.h"
#include "core/lib/Memory.h"
#include "platform/protocols/UsbDriverData.h"
#include "reference/board/chips/ChipBus.h"
#include "reference/board/services/BoardServices.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"

namespace foyer::test {
namespace {

using reference::AddressSpace;
using reference::PciExpressAddress;

/// Configuration spaces of PCI functions, each a few registers over zeros.
class PciFunctions final : public reference::Chip {
 public:
  // Each test declares this after its Machine and after setup has been entered, so the power-on
  // runs without these functions, and they are detached before the machine is destroyed.
  PciFunctions() { EXPECT_EQ(reference::AttachChip(*this), EFI_SUCCESS); }
  ~PciFunctions() { reference::DetachChip(*this); }
  // The bus is handed this very object. A copy would never have been attached, yet its destructor
  // would detach it.
  PciFunctions(const PciFunctions&) = delete;
  PciFunctions& operator=(const PciFunctions&) = delete;

  // Stores the register low byte first, as PCI lays it out: 0x1B8010DE at offset 0 becomes DE 10
  // 80 1B, so a two-byte read there gives the vendor, 0x10DE. The first Put for a function creates
  // its 4 KB of zeros. The offset may be 0xFFC at most, since four bytes are written.
  void Put(uint8_t bus, uint8_t device, uint8_t function, uint16_t offset, uint32_t value) {
    auto& space = spaces_[PciExpressAddress(bus, device, function, 0)];
    for (int i = 0; i < 4; ++i) space[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }

  /// A root port at 0:28.n with `bus` behind it.
  void PutBridge(uint8_t function, uint8_t bus) {
    Put(0, 28, function, 0x00, 0x8D108086);
    Put(0, 28, function, 0x08, 0x06040000);
    // Bytes 0x18 to 0x1A are the primary, secondary and subordinate bus. For bus 3 the value is
    // 0x00030300: primary 0, and just bus 3 behind the bridge.
    Put(0, 28, function, 0x18, uint32_t{bus} << 16 | uint32_t{bus} << 8);
  }

  // The upper address bits pick the function and the low 12 the register. False means that the
  // address is not this chip's, which holds for ports and for any function without a Put. A read
  // must not run past the end of the function's 4 KB.
  bool Read(AddressSpace space, uint64_t address, size_t width, uint32_t& value) override {
    if (space != AddressSpace::Memory) return false;
    const auto found = spaces_.find(address & ~uint64_t{0xFFF});
    if (found == spaces_.end()) return false;
    value = 0;
    for (size_t i = 0; i < width; ++i) value |= uint32_t{found->second[(address & 0xFFF) + i]} << (8 * i);
    return true;
  }
  bool Write(AddressSpace, uint64_t, size_t, uint32_t) override { return false; }

 private:
  std::map<uint64_t, std::array<uint8_t, 0x1000>> spaces_;
};

/// A graphics card with its HD Audio function in the first slot; the second slot is empty.
void PutGraphicsCard(PciFunctions& pci) {
  pci.PutBridge(0, 3);
  pci.PutBridge(1, 4);
  pci.Put(3, 0, 0, 0x00, 0x1B8010DE);
  pci.Put(3, 0, 0, 0x08, 0x030000A1);
  // Byte 0x0E becomes 0x80, the multi-function bit of the header type. By the PCI rules a scan
  // looks at function 1 only if function 0 has it set, so without this line the audio function
  // could go unnoticed.
  pci.Put(3, 0, 0, 0x0C, 0x00800000);
  pci.Put(3, 0, 0, 0x2C, 0x00011AF4);
  pci.Put(3, 0, 1, 0x00, 0x10F010DE);
  pci.Put(3, 0, 1, 0x08, 0x040300A1);
  pci.Put(3, 0, 1, 0x2C, 0x00011AF4);
}

/// Nothing answers: every read gives all ones.
class AbsentChips final : public reference::Chip {
 public:
  AbsentChips() { EXPECT_EQ(reference::AttachChip(*this), EFI_SUCCESS); }
  ~AbsentChips() { reference::DetachChip(*this); }
  AbsentChips(const AbsentChips&) = delete;
  AbsentChips& operator=(const AbsentChips&) = delete;

  bool Read(AddressSpace, uint64_t, size_t width, uint32_t& value) override {
    // Cuts the ones to the width asked for: one byte gives 0xFF, two give 0xFFFF and four the full
    // 0xFFFFFFFF. The width must be 1 to 4, since 0 would shift by 32 bits.
    value = 0xFFFFFFFF >> (32 - 8 * width);
    return true;
  }
  // Takes every write, but counts only those to memory; port writes pass uncounted.
  bool Write(AddressSpace space, uint64_t, size_t, uint32_t) override {
    if (space == AddressSpace::Memory) ++MemoryWrites;
    return true;
  }

  /// Where no device answers, nothing is there to be driven.
  size_t MemoryWrites = 0;
};

// Makes the text on the machine and copies it out, because the text is pool memory that the caller
// has to free. If none was made, the assertion leaves just the lambda, and the result is an empty
// string.
std::u16string ConfigurationText(Machine& pc) {
  std::u16string text;
  pc.Run([&] {
    CHAR16* made = nullptr;
    // The same pointer comes back as the result and through the argument. The macro takes both by
    // reference, so `made` is compared as the call left it.
    EXPECT_EQ(GetBoardscopeConfigurationText(&made), made);
    ASSERT_NE(made, nullptr);
    text = made;
    foyer::FreePool(made);
  });
  return text;
}

TEST(Boardscope, TellsWhatSitsInEverySlotAndPortAsText) {
  Machine pc;
  // The text counts in decimal gigabytes: 500 << 30 is 536,870,912,000 bytes, hence "Size:536GB"
  // below.
  pc.AddDisk({.Model = "Quiet Disk 2000", .Serial = "QD0042", .Size = uint64_t{500} << 30});
  pc.PowerOn().EnterSetup();
  PciFunctions pci;
  PutGraphicsCard(pci);
  const std::u16string text = ConfigurationText(pc);
  // The whole text is compared, so the order of the lines counts too. Memory and PCIe slots that
  // are empty have no line, while an empty USB port or an unplugged LAN port is still told.
  EXPECT_EQ(text,
            u"System Configuration:\n"
            u"Processor Type: Reference Board Processor @ 3.50GHz\n"
            u"Frequency: 3500 Mhz\n"
            u"Cache Size: 15360 KB\n"
            u"DDR4_A1: Kinston  8192MB 1066MHz (DDR4-2133) 14-14-14-36\n"
            u"         XMP2.0 Profile 1: 1600MHz (DDR4-3200) 16-18-18-38\n"
            u"         XMP2.0 Profile 2: 1333MHz (DDR4-2666) 15-15-15-35\n"
            u"DDR4_B1: Samsung  16384MB 1200MHz (DDR4-2400) 17-17-17-39\n"
            u"DDR4_C1: Kinston  8192MB 1066MHz (DDR4-2133) 14-14-14-36\n"
            u"         XMP2.0 Profile 1: 1600MHz (DDR4-3200) 16-18-18-38\n"
            u"         XMP2.0 Profile 2: 1333MHz (DDR4-2666) 15-15-15-35\n"
            u"Audio Line-Out: Connected\n"
            u"Audio Headphone: Connected\n"
            u"COM1: Enabled\n"
            u"PS2_KEYBOARD/MOUSE: Keyboard Connected\n"
            u"USB2:  Mouse\n"
            u"  QEMU USB Tablet\n"
            u"USB1: Empty\n"
            u"USB31_2: Empty\n"
            u"USB31_1: Empty\n"
            u"USB3_2: Empty\n"
            u"USB3_1: Empty\n"
            u"USB3_4: Empty\n"
            u"USB3_3: Empty\n"
            u"USB7: Empty\n"
            u"USB6: Empty\n"
            u"USB5: Empty\n"
            u"USB4: Empty\n"
            u"USB3: Empty\n"
            u"USB3_6: Empty\n"
            u"USB3_5: Empty\n"
            u"USB3_8: Empty\n"
            u"USB3_7: Empty\n"
            u"LAN 1: Disconnected\n"
            u"LAN 2: Connected at link speed 1000Mbps\n"
            // The legacy drives sit on the second SATA controller, the test's disk on the first.
            u"S_SATA3_0: Larkspur SSD 512GB, SN:LK512-004117\n"
            u"           Max. UDMA:None, Max. Speed:1.5Gb/s\n"
            u"         S.M.A.R.T:Not Supported\n"
            u"S_SATA3_1: Heron HD 2TB, SN:HR2T-903355\n"
            u"           Max. UDMA:None, Max. Speed:1.5Gb/s\n"
            u"         S.M.A.R.T:Not Supported\n"
            u"SATA3_0: Quiet Disk 2000, SN:QD0042\n"
            u"         Size:536GB, Max. UDMA:None, Max. Speed:1.5Gb/s\n"
            u"         S.M.A.R.T:Not Supported\n"
            u"PCIE1: Function 0 nVidia Corporation VGA Controller, ID=1B8010DE SID=00011AF4 Class=030000A1\n"
            u"       Function 1 nVidia Corporation HD Audio Device, ID=10F010DE SID=00011AF4 Class=040300A1\n"
            u"Hyperlane M.2: Plover DVD-RW, SN:PV24-118820\n"
            u"               Max. UDMA:None, Max. Speed:1.5Gb/s\n"
            u"         S.M.A.R.T:Not Supported\n");

  // The board's PCI data stays once read; beyond it, a pass leaves nothing behind, and a second tells the same.
  const Census before = pc.TakeCensus();
  EXPECT_EQ(ConfigurationText(pc), text);
  EXPECT_EQ(pc.TakeCensus(), before);
}

/// The board picture's top left in the 1024x768 layout, from which the item table measures the board's areas.
constexpr Point Board = {125, 80};
// Board is the 774x607 picture centred on 1024x768: (1024 - 774) / 2 = 125 and (768 - 607) / 2 =
// 80. This point is therefore (525, 194), inside the slot's area, whose corner the F1 test finds
// at Board + (359, 108).
constexpr Point DimmA1 = {Board.X + 400, Board.Y + 114};
constexpr Point RearIo = {Board.X + 450, Board.Y + 40};

bool ShowsInfo(std::u16string_view line) { return FindText(line, {.FontHeight = 16}).has_value(); }

Machine& OpenBoardscope(Machine& pc) { return pc.Open(u"Tools").Open(u"Boardscope"); }

TEST(Boardscope, OpensFromSetupAndClosesToThePageBeneathTwiceInARow) {
  Machine pc;
  pc.PowerOn().EnterSetup();
  // The second run shows that closing the screen left nothing behind that keeps it from opening
  // again.
  for (int run = 0; run < 2; ++run) {
    OpenBoardscope(pc);
    ASSERT_TRUE(pc.Shows(u"Boardscope")) << "run " << run;
    pc.MoveMouse(DimmA1);
    EXPECT_TRUE(ShowsInfo(u"DDR4_A1: Kinston  8192MB 1066MHz (DDR4-2133) 14-14-14-36")) << "run " << run;
    EXPECT_TRUE(ShowsInfo(u"XMP2.0 Profile 1: 1600MHz (DDR4-3200) 16-18-18-38"));
    pc.MoveMouse({0, 0}).Press(Key::Esc);
    EXPECT_EQ(pc.PageTitle(), u"Tools");
    // The page beneath has to be painted over the info lines as well, not just get its title back.
    EXPECT_FALSE(ShowsInfo(u"DDR4_A1: Kinston  8192MB 1066MHz (DDR4-2133) 14-14-14-36"));
  }
}

TEST(Boardscope, TakesTheWideLayoutOnAWideScreen) {
  for (const Resolution size : {Resolution{1920, 1080}, Resolution{1920, 1200}}) {
    Machine pc;
    pc.Display.UseMonitor(size.Width, size.Height);
    pc.Display.Modes.resize(1);
    pc.PowerOn().EnterSetup();
    OpenBoardscope(pc);
    // The picture stands in the middle of the screen, with the info lines 32 pixels apart in the larger text.
    const Point board = {(1920 - 774) / 2, (int(size.Height) - 607) / 2};
    // At 1080 lines the picture starts at (573, 236) and at 1200 lines at (573, 296), so the
    // pointer goes to (973, 350) or (973, 410). If the small layout had been taken, the slot would
    // lie elsewhere and the lines would be in the smaller text.
    pc.MoveMouse({board.X + 400, board.Y + 114});
    const auto first = FindText(u"DDR4_A1: Kinston  8192MB 1066MHz (DDR4-2133) 14-14-14-36", {.FontHeight = 20});
    const auto second = FindText(u"XMP2.0 Profile 1: 1600MHz (DDR4-3200) 16-18-18-38", {.FontHeight = 20});
    ASSERT_TRUE(first && second) << size.Height;
    EXPECT_EQ(second->Area.Y - first->Area.Y, 32);
    EXPECT_GE(first->Area.Y, board.Y + 510);
    pc.Press(Key::Esc);
    EXPECT_EQ(pc.PageTitle(), u"Tools");
  }
}

TEST(Boardscope, StepsThroughTheBoardWithTabAndOpensAPanelWithEnter) {
  Machine pc;
  pc.PowerOn().EnterSetup();
  OpenBoardscope(pc).Press(Key::Tab);
  EXPECT_TRUE(ShowsInfo(u"Intel X99 Chipset"));
  pc.Press(Key::Tab);
  EXPECT_TRUE(ShowsInfo(u"Advanced V12 + 6 Power Phase Design"));
  // Each step replaces the info of the item before it instead of adding to it.
  EXPECT_FALSE(ShowsInfo(u"Intel X99 Chipset"));

  // The pointer makes the rear panel's area the hot item, and Enter then opens whatever is hot.
  pc.MoveMouse(RearIo);
  EXPECT_TRUE(ShowsInfo(u"Rear IO: Click to enlarge"));
  pc.Press(Key::Enter);
  // The rear panel's items are measured from the panel picture's top left, which is centred on the board.
  const Point panel = {Board.X + (774 - 600) / 2, Board.Y + (607 - 190) / 2};
  // The LAN ports are read on every eighth timer action.
  pc.Wait(1).MoveMouse({panel.X + 420, panel.Y + 70});
  // The panel's corner is (125 + 87, 80 + 208) = (212, 288), so the pointer rests at (632, 358).
  EXPECT_TRUE(ShowsInfo(u"LAN 2: Connected at link speed 1000Mbps"));
  pc.Press(Key::Esc);
  EXPECT_TRUE(pc.Shows(u"Boardscope")) << "Esc closes the panel first";
  // With the panel gone, the board's own areas answer the pointer again, and the next Esc closes
  // the whole screen.
  pc.MoveMouse(DimmA1);
  EXPECT_TRUE(ShowsInfo(u"DDR4_A1: Kinston  8192MB 1066MHz (DDR4-2133) 14-14-14-36"));
  pc.Press(Key::Esc);
  EXPECT_EQ(pc.PageTitle(), u"Tools");
}

// The first three members set a case up; Connected is what the screen should then tell.
struct VgaCase {
  const char* Story;
  bool Bios;
  /// 0: no display controller at 00:01.0.
  uint32_t ControllerClass;
  bool Connected;
};

TEST(Boardscope, TheDisplayConnectorAsksTheVideoBiosForItsMonitor) {
  constexpr VgaCase Cases[] = {
      {"the board's graphics, with a monitor", true, 0x03000000, true},
      {"no compatibility module to ask", false, 0x03000000, false},
      {"no graphics", true, 0, false},
      {"a display controller of no connector", true, 0x03800000, false},
  };
  for (const VgaCase& test : Cases) {
    SCOPED_TRACE(test.Story);
    Machine pc;
    // Has to come before PowerOn, which is when the machine's modules start.
    if (!test.Bios) pc.Without("LegacyBios");
    pc.PowerOn().EnterSetup();
    PciFunctions pci;
    if (test.ControllerClass != 0) {
      // The class word alone would leave the vendor at zero. In the class, 0x0300 is a VGA
      // controller and 0x0380 a display controller of another kind, which is the case that must
      // not count as the board's connector.
      pci.Put(0, 1, 0, 0x00, 0x11111234);
      pci.Put(0, 1, 0, 0x08, test.ControllerClass);
    }
    EXPECT_FALSE(ConfigurationText(pc).contains(u"VGA")) << "the connector tells only the screen";
    OpenBoardscope(pc).MoveMouse(RearIo).Press(Key::Enter);
    // The connector's corner is (212 + 225, 288 + 58) = (437, 346), and the pointer goes to (472,
    // 363) within it.
    const Point connector = {Board.X + (774 - 600) / 2 + 225, Board.Y + (607 - 190) / 2 + 58};
    pc.MoveMouse({connector.X + 35, connector.Y + 17});
    EXPECT_TRUE(ShowsInfo(test.Connected ? u"VGA: Connected" : u"VGA: Disconnected"));
    constexpr uint32_t PlugBody = 0x2F5FB0;
    // Compared with the flag, so the pixel must have the plug's colour when a monitor is connected
    // and must not have it otherwise.
    EXPECT_EQ(pc.Display.Pixel(connector.X + 22, connector.Y + 6) == PlugBody, test.Connected) << "the plug is drawn";
  }
}

TEST(Boardscope, F1FramesEveryAreaOfThePanelUntilTab) {
  constexpr uint32_t FrameColor = 0xFA0A0A;
  // The top left corners of the chipset, of DIMM slot A1 and of the rear panel's zoom area.
  const Point corners[] = {
      {Board.X + 124, Board.Y + 316}, {Board.X + 359, Board.Y + 108}, {Board.X + 406, Board.Y + 13}};
  const auto framed = [](Machine& pc, Point at) { return pc.Display.Pixel(at.X, at.Y) == FrameColor; };
  Machine pc;
  pc.PowerOn().EnterSetup();
  OpenBoardscope(pc);
  // Shows that the picture has no such colour at these corners by itself; otherwise the checks
  // after F1 would prove nothing.
  for (const Point at : corners) EXPECT_FALSE(framed(pc, at));
  pc.Press(Key::F1);
  for (const Point at : corners) EXPECT_TRUE(framed(pc, at)) << at.X << "," << at.Y;
  // Tab ends the framing of all areas and makes the first item hot, which is the chipset, so its
  // frame alone remains.
  pc.Press(Key::Tab);
  EXPECT_TRUE(framed(pc, corners[0])) << "the item that Tab made hot";
  EXPECT_FALSE(framed(pc, corners[1]));
  EXPECT_FALSE(framed(pc, corners[2]));
}

TEST(Boardscope, TheTextSurvivesAnyFailedAllocationWithoutALeak) {
  Machine pc;
  pc.PowerOn().EnterSetup();
  // The first pass reads the board's PCI data, which stays in memory. Taken before it, the census
  // would count that data as a leak.
  ConfigurationText(pc);
  const Census before = pc.TakeCensus();
  size_t nth = 0;
  // Lets the first allocation fail, then the second and so on. The loop ends with the first pass
  // that no failure struck, when nth is larger than the number of allocations a pass makes, so
  // each of them has failed once.
  for (bool struck = true; struck;) {
    pc.Pool.Failure.At(++nth);
    // The argument is optional; here the result alone carries the text, and it is freed at once.
    pc.Run([] { FreePool(GetBoardscopeConfigurationText(nullptr)); });
    struck = pc.Pool.Failure.Struck();
    // Disarmed before the census, so that a failure still pending cannot strike outside the pass
    // it was meant for.
    pc.Pool.Failure.Never();
    ASSERT_EQ(pc.TakeCensus(), before) << "after failure " << nth;
  }
  // Guards against a loop that ended early: at least 100 allocations must have been struck.
  EXPECT_GT(nth, 100U);
}

TEST(Boardscope, AtRestSendsNothingButTheClock) {
  Machine pc;
  pc.PowerOn().EnterSetup();
  // The wait lets the drawing for the pointer's move finish before the record of Blts is cleared.
  OpenBoardscope(pc).MoveMouse(DimmA1).Wait(1.5);
  pc.Display.Blts.clear();
  pc.Wait(3);
  // The picture with a margin of 20 pixels on every side: (105, 60), 814 wide and 647 high. Only
  // Blts that touch it fail the test, so the clock outside it may go on.
  const Rect window = {Board.X - 20, Board.Y - 20, 774 + 40, 607 + 40};
  for (const BltRecord& blt : pc.Display.Blts) {
    const Rect sent = {int(blt.X), int(blt.Y), int(blt.Width), int(blt.Height)};
    EXPECT_TRUE(sent.Intersect(window).Empty()) << blt;
  }
}

TEST(Boardscope, ShowsEverythingAsAbsentWhenNoChipOrDriverAnswers) {
  Machine pc;
  pc.Without("UsbDriverData").Without("CpuInfo").Without("SataDiskInfo").PowerOn().EnterSetup();
  // Attached after setup has been entered, so the machine started with its chips answering, and
  // just the overview meets the silence.
  AbsentChips absent;
  const std::u16string text = ConfigurationText(pc);
  EXPECT_TRUE(text.contains(u"LAN 1: Disconnected\nLAN 2: Disconnected\n"));
  EXPECT_FALSE(text.contains(u"DDR4")) << "empty slots tell nothing";
  EXPECT_FALSE(text.contains(u"PCIE"));
  EXPECT_FALSE(text.contains(u"Audio"));
  EXPECT_FALSE(text.contains(u"Processor"));
  EXPECT_FALSE(text.contains(u"SATA"));
  EXPECT_TRUE(text.contains(u"USB2: Empty\n"));
  // An ID of all ones means that no device is there, and nothing may then be written through its
  // registers.
  EXPECT_EQ(absent.MemoryWrites, 0U);
  OpenBoardscope(pc).MoveMouse(DimmA1);
  // On the screen an empty slot does have a line, as its area can still be pointed at.
  EXPECT_TRUE(ShowsInfo(u"DDR4_A1: Empty"));
  pc.MoveMouse({Board.X + 320, Board.Y + 150});
  EXPECT_TRUE(ShowsInfo(u"PCIE1: Empty"));
  pc.Press(Key::Esc);
  EXPECT_EQ(pc.PageTitle(), u"Tools");
}

TEST(Boardscope, TheRowOfASlotThatHoldsTheCardStandsAndCoversIt) {
  // PCIE5 is wired to one of two root ports, as the board's lanes are strapped; here it is the second.
  constexpr Point aboveTheSlot = {Board.X + 110, Board.Y + 50};
  constexpr Point inTheSlot = {Board.X + 115, Board.Y + 200};
  // The run without a card comes first and shows that the upper point tells of a card only when
  // there is one.
  for (const bool card : {false, true}) {
    Machine pc;
    pc.PowerOn().EnterSetup();
    PciFunctions pci;
    // Both root ports exist in either run: 0:28.4 leads to bus 5 and 0:28.6 to bus 6. Only bus 6
    // ever gets a card, so a search that stopped at the first port would find the slot empty.
    pci.PutBridge(4, 5);
    pci.PutBridge(6, 6);
    if (card) {
      pci.Put(6, 0, 0, 0x00, 0x15B31002);
      pci.Put(6, 0, 0, 0x08, 0x03000000);
    }
    const std::u16string text = ConfigurationText(pc);
    // No subsystem register was put, so it reads as zeros: SID=00000000.
    EXPECT_EQ(text.contains(u"PCIE5: ATI Technologies Inc. VGA Controller, ID=15B31002 SID=00000000 Class=03000000\n"),
              card);
    OpenBoardscope(pc).MoveMouse(aboveTheSlot);
    EXPECT_EQ(ShowsInfo(u"PCIE5: ATI Technologies Inc. VGA Controller"), card) << "the card's own area";
    // The same point tells "Empty" or the card, never both: the card's area lies over the slot's.
    pc.MoveMouse(inTheSlot);
    EXPECT_EQ(ShowsInfo(u"PCIE5: Empty"), !card);
    EXPECT_EQ(ShowsInfo(u"PCIE5: ATI Technologies Inc. VGA Controller"), card);
  }
}

TEST(Boardscope, TellsALineLongerThanHalfItsRoomWhole) {
  Machine pc;
  pc.PowerOn().EnterSetup();
  PciFunctions pci;
  pci.PutBridge(6, 6);
  pci.Put(6, 0, 0, 0x00, 0xF1A58086);
  // The upper three bytes, 0x010802, are the class code of an NVMe controller. It sits behind root
  // port 0:28.6 and is told as Hyperlane M.2, where the test above expects PCIE5 for a display
  // card behind that port.
  pci.Put(6, 0, 0, 0x08, 0x01080200);
  pci.Put(6, 0, 0, 0x2C, 0x390A8086);
  // The line has 102 characters, which are 204 bytes in UTF-16. The match runs up to the line
  // feed, so a cut anywhere in it fails.
  EXPECT_TRUE(ConfigurationText(pc).contains(
      u"Hyperlane M.2: Intel Corporation NVME Mass Storage Controller, ID=F1A58086 SID=390A8086 Class=01080200\n"));
}

TEST(Boardscope, NoticesAUsbDeviceLeavingItsPort) {
  Machine pc;
  pc.PowerOn().EnterSetup();
  // The ports of a panel are read while it is open, on every eighth timer action.
  OpenBoardscope(pc).MoveMouse(RearIo).Press(Key::Enter).Wait(1);
  const Point panel = {Board.X + (774 - 600) / 2, Board.Y + (607 - 190) / 2};
  pc.MoveMouse({panel.X + 60, panel.Y + 60});
  EXPECT_TRUE(ShowsInfo(u"USB2:  Mouse"));
  EXPECT_TRUE(ShowsInfo(u"QEMU USB Tablet"));
  // Clearing the entry's flags is how the device leaves: the table keeps its length. The pointer
  // stays where it is, so the info has to change through the timer's reading alone.
  pc.Run([] { reference::UsbDevices().Devices[1].Flags = 0; }).Wait(1);
  EXPECT_TRUE(ShowsInfo(u"USB2: Empty"));
}

TEST(Boardscope, AStickBehindTheBoardsHubIsNamedOnItsRearUsb3Port) {
  Machine pc;
  DiskOptions stick = UsbStick("Pocket Drive");
  // The vendor number supplies "SanDisk Corp." in the line below, while "Pocket Drive" is the
  // stick's own name. It must be set before AddDisk is given the options.
  stick.UsbVendor = 0x0781;
  pc.AddDisk(stick);
  pc.PowerOn().EnterSetup();
  const std::u16string text = ConfigurationText(pc);
  // The neighbouring ports are part of the match, so the stick must be told on USB3_1 and not on
  // those beside it.
  EXPECT_TRUE(text.contains(u"USB3_2: Empty\nUSB3_1: SanDisk Corp. Mass Storage\n  Pocket Drive\nUSB3_4: Empty\n"));
  // The rear panel's ports are its third and fourth columns.
  OpenBoardscope(pc).MoveMouse(RearIo).Press(Key::Enter).Wait(1);
  const Point panel = {Board.X + (774 - 600) / 2, Board.Y + (607 - 190) / 2};
  // The connector's corner in the panel plus a step into it, which comes to (559, 437) on the
  // screen.
  pc.MoveMouse({panel.X + 321 + 26, panel.Y + 138 + 11});
  EXPECT_TRUE(ShowsInfo(u"USB3_1: SanDisk Corp. Mass Storage") && ShowsInfo(u"Pocket Drive"));
}

TEST(Boardscope, EndsWhenTheUsbDriversHubsHangOnEachOther) {
  Machine pc;
  pc.PowerOn().EnterSetup();
  pc.Run([] {
    UsbDriverTable& table = reference::UsbDevices();
    for (const uint8_t n : {2, 3}) {
      UsbDeviceEntry& hub = table.Devices[n];
      hub = table.Devices[1];
      hub.Address = n;
      // Gives 2 the parent 3 and 3 the parent 2. Neither chain reaches a root, so a walk that
      // simply follows the parents would never end.
      hub.ParentAddress = static_cast<int8_t>(5 - n);
    }
  });
  // That the call returns at all is half of the test; the other half is that the tablet keeps its
  // place and the two looped entries appear on neither port.
  EXPECT_TRUE(ConfigurationText(pc).contains(u"USB2:  Mouse\n  QEMU USB Tablet\nUSB1: Empty\n"));
}

}  // namespace
}  // namespace foyer::test
