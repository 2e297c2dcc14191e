// The copy of the support disc's storage drivers to a USB disk.
#include <gmock/gmock.h>

#include "tests/firmware/Machine.h"

namespace foyer::test {
namespace {

// Presents the disc as a removable SATA unit with a CD layout, so that it differs from a USB stick
// in both bus and layout. The size, 700 << 20, is 734,003,200 bytes and still fits an int.
DiskOptions SupportDisc(std::string model) {
  return {.Bus = DiskBus::Sata,
          .Layout = Partitioning::Cd,
          .Model = std::move(model),
          .Size = 700 << 20,
          .Removable = true};
}

// Walks the menus down to the copy command and returns with its first box open, a disk list or a
// message, so a caller goes on with key presses.
Machine& CopyDrivers(Machine& pc) {
  return pc.Open(u"Tools").Open(u"Drivers Online").Open(u"Copy SATA Driver to USB Disk");
}

TEST(CopyDriver, TheLastDiscsDriverFolderLandsInTheChosenSticksRoot) {
  Machine pc;
  Disk& old = pc.AddDisk(SupportDisc("Old Disc"));
  // The older disc also carries a SATADRV folder. If the search stopped at the first disc, old.inf
  // would turn up on the stick and the exact list below would fail.
  old.Put(u"\\SATADRV\\old.inf", {1});
  Disk& disc = pc.AddDisk(SupportDisc("Support Disc"));
  disc.Put(u"\\SATADRV\\f6flpy.inf", {1, 2, 3}).Put(u"\\SATADRV\\x64\\Driver\\iaStor.sys", Bytes(10'000, 7));
  disc.Put(u"\\README.TXT", {9});
  Disk& first = pc.AddDisk(UsbStick());
  first.Label = u"First Stick";
  Disk& second = pc.AddDisk(UsbStick());
  second.Label = u"Second Stick";
  // A file of the same name with other content already lies on the target, so the copy has to
  // replace it and not skip it.
  second.Put(u"\\f6flpy.inf", {0});

  CopyDrivers(pc.EnterSetup());
  EXPECT_TRUE(pc.Shows(u"Select Disk") && pc.Shows(u"First Stick") && pc.Shows(u"Second Stick"));
  EXPECT_FALSE(pc.Shows(u"(Partition"));
  pc.Press(Key::Down).Press(Key::Enter);
  // The contents of SATADRV go into the root without that folder's own name, while folders below
  // it are kept. The exact match also rules out README.TXT, which lies outside the driver folder.
  EXPECT_THAT(second.List(), testing::UnorderedElementsAre("f6flpy.inf", "x64/Driver/iaStor.sys"));
  EXPECT_EQ(second.Get(u"\\f6flpy.inf"), Bytes({1, 2, 3}));
  EXPECT_EQ(second.Get(u"\\x64\\Driver\\iaStor.sys"), Bytes(10'000, 7));
  EXPECT_TRUE(first.List().empty());
}

TEST(CopyDriver, SaysWhatIsMissingOrWentWrong) {
  {
    Machine pc;
    pc.AddDisk(UsbStick());
    CopyDrivers(pc.EnterSetup());
    EXPECT_TRUE(pc.Shows(u"Copy Driver") && pc.Shows(u"Please Insert Support CD"));
  }
  {
    Machine pc;
    pc.AddDisk(SupportDisc("Support Disc")).Put(u"\\SATADRV\\a.inf", {1});
    CopyDrivers(pc.EnterSetup());
    EXPECT_TRUE(pc.Shows(u"Please Connect USB Disk"));
  }
  {
    Machine pc;
    pc.AddDisk(SupportDisc("Support Disc")).Put(u"\\SATADRV\\a.inf", Bytes(5000, 1)).Put(u"\\SATADRV\\b.inf", {2});
    Disk& stick = pc.AddDisk(UsbStick());
    stick.WriteFailure.At(1);
    CopyDrivers(pc.EnterSetup()).Press(Key::Enter);
    EXPECT_TRUE(pc.Shows(u"Error Occur When Copy Files. Please Check Disk and Try Again."));
  }
  {
    // A damaged disc whose driver folder holds itself leads down for ever.
    Machine pc;
    // Nest makes AGAIN inside SATADRV lead back to SATADRV, so the copy has to give up by itself
    // and report an error.
    pc.AddDisk(SupportDisc("Support Disc")).Put(u"\\SATADRV\\a.inf", {1}).Nest(u"\\SATADRV", u"AGAIN");
    pc.AddDisk(UsbStick());
    CopyDrivers(pc.EnterSetup()).Press(Key::Enter);
    EXPECT_TRUE(pc.Shows(u"Error Occur When Copy Files. Please Check Disk and Try Again."));
  }
  {
    // The stick's folder of a driver file's name holds a file, so it cannot make way for the copy.
    Machine pc;
    pc.AddDisk(SupportDisc("Support Disc")).Put(u"\\SATADRV\\a.inf", {});
    pc.AddDisk(UsbStick()).Put(u"\\a.inf\\keep.txt", {1});
    CopyDrivers(pc.EnterSetup()).Press(Key::Enter);
    EXPECT_TRUE(pc.Shows(u"Error Occur When Copy Files. Please Check Disk and Try Again."));
  }
}

}  // namespace
}  // namespace foyer::test
