/*
 * Runs firmware updates and chip backups on a simulated board from power-on to reset, and judges
 * them by the bytes left in its two flash chips. An update starts from the F6 list, from Setup,
 * from request variables or from a recovery boot. The fixture puts a known image into each chip
 * before the first power-on. Variables, disks and chip contents last from one power-on to the
 * next, which is how the requests that take several boots are followed. Most tests end by checking
 * that a request is gone and that the board does not reset again.
 */
#include <gmock/gmock.h>

#include "core/lib/Services.h"
#include "platform/protocols/BoardFlash.h"
#include "platform/uefi/FirmwareVolume.h"
#include "platform/uefi/SystemTable.h"
#include "reference/board/chips/Peripherals.h"
#include "reference/board/chips/SpiFlash.h"
#include "reference/board/services/FlashService.h"
#include "tests/firmware/Machine.h"
#include "tools/flashimage/ImageBuilder.h"
#include "update/flash/FlashRequests.h"
#include "update/flash/ImageScan.h"

namespace foyer::test {
namespace {

using tools::FirmwareImageOptions;
using tools::MakeFirmwareImage;
using tools::WrapImageInTrailer;

constexpr size_t Rom = 0x1000000;

// The filler depends on the version, for example "image 120" for 1.20, so images of the versions
// used here differ in content as well as in their identity. Equal arguments are expected to give
// equal images, which lets a test build one again to compare with a chip.
Bytes ImageOf(uint8_t major, uint8_t minor, char suffix = 0) {
  return MakeFirmwareImage({.Major = major,
                            .Minor = minor,
                            .Suffix = suffix,
                            .Filler = "image " + std::to_string(major * 100 + minor) + suffix});
}

// Copies the characters without a terminator in the machine's byte order, low byte first on x86,
// as the path is stored in the request variables.
Bytes Utf16(std::u16string_view text) {
  Bytes bytes(text.size() * 2);
  std::memcpy(bytes.data(), text.data(), bytes.size());
  return bytes;
}

/// A `KlmSBUtility` record: flags, and the path without a terminator.
Bytes Request(uint16_t flags, std::u16string_view path) {
  // The path starts at byte 9. The flags take bytes 1 and 2, low byte first, and the other bytes
  // of the header stay zero.
  Bytes record(9, 0);
  record[1] = static_cast<uint8_t>(flags);
  record[2] = static_cast<uint8_t>(flags >> 8);
  const Bytes characters = Utf16(path);
  record.insert(record.end(), characters.begin(), characters.end());
  return record;
}

// A board with two chips of different content, a keyboard controller and a stick on demand.
// Nothing is powered on yet, so a test can still change the chips, the variables and the faults.
class Flashing : public testing::Test {
 protected:
  Flashing() {
    // What the board runs now, which it reads from chip A: 1.4a, and an older backup on chip B.
    running_ = ImageOf(1, 4, 'a');
    // The board takes its running version from this chip when it starts, so the image must be in
    // place before the first power-on.
    pc.Chipset.FlashChip(0) = running_;
    pc.Chipset.FlashChip(1) = ImageOf(1, 2);
    // A legacy keyboard answers, so that its interface is seen to be switched off and on.
    pc.Chipset.Provide(reference::AddressSpace::Port, 0x60, {0x00});
  }

  Disk& Stick() {
    // Created at the first call, so a test that never asks has no stick, and one that adds another
    // disk first decides the order of the disks.
    if (stick_ == nullptr) stick_ = &pc.AddDisk(UsbStick());
    return *stick_;
  }

  // Compares with running_ and not with a constant, so a test that changes the fixture's chip
  // image on purpose has to change both.
  bool ChipUntouched() { return pc.Chipset.FlashChip(0) == running_; }

  /// The management engine reports a state in bits 16-19 of its status register, which the board's leaves clear.
  void SetManagementEngineState(uint32_t state) {
    // Applied again at each power-on, and together with other hooks that a test adds.
    pc.BeforeEntry([state] { reference::Peripherals().MeInterfaceStatus = state << 16; });
  }

  void SetRequest(std::u16string_view name, Bytes data) {
    pc.Nvram.Set(name, FlashUpdateVariableGuid, std::move(data));
  }
  bool HasRequest(std::u16string_view name) const { return pc.Nvram.Has(name, FlashUpdateVariableGuid); }

  /// The last value written to a port, which no chip model took.
  std::optional<uint32_t> LastWrite(uint16_t port) const {
    // Goes through all recorded writes and keeps the latest, since the keyboard is switched off
    // and on several times. Empty means that the port was never written.
    std::optional<uint32_t> last;
    for (const BusWrite& write : pc.Chipset.Writes) {
      if (write.Space == reference::AddressSpace::Port && write.Address == port) last = write.Value;
    }
    return last;
  }

  Machine pc;
  Bytes running_;
  Disk* stick_ = nullptr;
};

TEST_F(Flashing, F6ListsTheStickImagesNewestFirstAndProgramsTheConfirmedOne) {
  const Bytes newest = ImageOf(1, 50);
  Stick().Put(u"\\QZ7VR4A1.ROM", ImageOf(1, 20)).Put(u"\\bios\\r5308b.rom", newest);
  // The trailer puts 0x400 bytes in front of the image, so the version can be listed only after
  // the wrapping is removed.
  Stick().Put(u"\\bios\\QZ7VR4A2.BIN", WrapImageInTrailer(ImageOf(1, 40, 'A'), 0x400));
  Stick().Put(u"\\R5308.TXT", Bytes(100, 'x'));

  pc.PowerOn().Press(Key::F6);
  ASSERT_TRUE(pc.Shows(u"\\bios\\r5308b.rom (F1.50)"));
  EXPECT_TRUE(pc.Shows(u"\\bios\\QZ7VR4A2.BIN (F1.40A)"));
  EXPECT_TRUE(pc.Shows(u"\\QZ7VR4A1.ROM (F1.20)"));
  EXPECT_FALSE(pc.Shows(u"\\R5308.TXT"));

  // The newest image is the selected row when the list opens, so Enter alone picks 1.50.
  pc.Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Do you want to update UEFI to \\bios\\r5308b.rom (F1.50)?"));
  pc.Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  EXPECT_TRUE(ChipUntouched() == false);
  // The chip is already programmed at this point. The reset waits for the key.
  pc.Press(Key::Enter);
  EXPECT_TRUE(pc.WasReset());
  EXPECT_EQ(pc.ResetType(), EfiResetCold);
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == newest);
  EXPECT_TRUE(pc.Chipset.FlashChip(1) == ImageOf(1, 2));
}

TEST_F(Flashing, TheF6ListRescansTheSticksAndCanGoOnIntoSetup) {
  Stick().Put(u"\\R5308A.ROM", ImageOf(1, 20));
  pc.PowerOn().Press(Key::F6);
  ASSERT_TRUE(pc.Shows(u"\\R5308A.ROM (F1.20)"));
  // The file arrives while the list is open and must appear only through the rescan.
  Stick().Put(u"\\R5308B.ROM", ImageOf(1, 30));
  pc.Click(u"Rescan Device");
  EXPECT_TRUE(pc.Shows(u"\\R5308B.ROM (F1.30)") && pc.Shows(u"\\R5308A.ROM (F1.20)"));
  pc.Click(u"Enter Setup");
  EXPECT_EQ(pc.PageTitle(), u"Main");
  EXPECT_TRUE(ChipUntouched());
}

/// An image that carries its own flasher, which programs the image through the board's service when it runs.
Bytes ImageWithFlasher(uint8_t major, uint8_t minor) {
  // The loader given as the flasher only returns success. What it does on the board is added by
  // RunFlashers.
  return MakeFirmwareImage({.Major = major,
                            .Minor = minor,
                            .Flasher = ReturningLoader("flasher", EFI_SUCCESS),
                            .Filler = "flasher image " + std::to_string(minor)});
}

void RunFlashers(Machine& pc) {
  // Stands in for the code of the image's own flasher, which calls the board's service. Without
  // this hook the launch would succeed and leave the chip as it was.
  pc.Images.OnLaunch = [](const Launch& launch) {
    if (launch.Name == "flasher") LocateProtocol<BoardFlashProtocol>()->FlashImage();
  };
}

TEST_F(Flashing, ANewerImageIsProgrammedByItsOwnFlasherAnOlderOneByTheService) {
  const Bytes newer = ImageWithFlasher(1, 50);
  // 1.3 is below the running 1.4a, so its flasher must not be started although the image carries
  // one.
  const Bytes older = ImageWithFlasher(1, 3);
  Stick().Put(u"\\R5308A.ROM", newer).Put(u"\\R5308B.ROM", older);
  RunFlashers(pc);
  pc.PowerOn().Press(Key::F6).Press(Key::Enter).Answer(u"Yes").Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  EXPECT_THAT(pc.Images.LaunchedNames(), testing::ElementsAre("flasher"));
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == newer);

  // The board now runs 1.50, and Down moves from that image to 1.3 in the second row. The launch
  // list is empty because it covers only the current power-on.
  pc.PowerOn().Press(Key::F6).Press(Key::Down).Press(Key::Enter).Answer(u"Yes").Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  EXPECT_THAT(pc.Images.LaunchedNames(), testing::IsEmpty());
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == older);
}

TEST_F(Flashing, AnAlteredImageOfAnySizeNeverStartsItsFlasher) {
  Bytes altered = ImageWithFlasher(1, 50);
  altered[0x500000] ^= 1;
  // Grows the file to the larger raw size, 16 MiB plus 4 KiB. The check has to catch the altered
  // byte in this form too, and before the flasher is launched.
  altered.resize(0x1001000, 0xFF);
  Stick().Put(u"\\R5308A.ROM", altered);
  RunFlashers(pc);
  pc.PowerOn().Press(Key::F6).Press(Key::Enter).Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"Secure Flash check fail!"));
  pc.Press(Key::Enter);
  EXPECT_THAT(pc.Images.LaunchedNames(), testing::IsEmpty());
  EXPECT_TRUE(ChipUntouched());
}

TEST_F(Flashing, NoInTheConfirmationKeepsTheListAndEscEndsItWithNothingWritten) {
  Stick().Put(u"\\QZ7VR4A1.ROM", ImageOf(1, 20));
  // No returns to the same list and does not close it, so Esc is still needed to leave.
  pc.PowerOn().Press(Key::F6).Press(Key::Enter).Answer(u"No");
  EXPECT_TRUE(pc.Shows(u"\\QZ7VR4A1.ROM (F1.20)"));
  pc.Press(Key::Esc);
  EXPECT_FALSE(pc.Shows(u"\\QZ7VR4A1.ROM (F1.20)"));
  EXPECT_FALSE(pc.WasReset());
  EXPECT_TRUE(ChipUntouched());
}

TEST_F(Flashing, TheArrowsMoveTheListsSelectionAlsoWhileAButtonHasTheFocus) {
  Stick().Put(u"\\QZ7VR4A1.ROM", ImageOf(1, 20)).Put(u"\\QZ7VR4A2.ROM", ImageOf(1, 40));
  // Version 1.40 is the first row and 1.20 the second. Enter confirms the list's selection even
  // when Tab has moved the focus to a button, and no case goes on to answer the question.
  const struct {
    std::vector<Keystroke> Keys;
    std::u16string_view Image;
  } cases[] = {
      {{Key::Tab, Key::Enter}, u"\\QZ7VR4A2.ROM (F1.40)"},
      {{Key::Tab, Key::Down, Key::Enter}, u"\\QZ7VR4A1.ROM (F1.20)"},
      {{Key::Down, Key::Tab, Key::Tab, Key::Up, Key::Enter}, u"\\QZ7VR4A2.ROM (F1.40)"},
  };
  for (const auto& [keys, image] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(image)));
    pc.PowerOn().Press(Key::F6);
    for (const Keystroke key : keys) pc.Press(key);
    EXPECT_TRUE(pc.Shows(u"Do you want to update UEFI to " + std::u16string(image) + u"?"));
  }
}

TEST_F(Flashing, SticksAreSearchedThroughTheirFoldersFixedDisksInTheirRootAndTheChosenDiskIsWritten) {
  const Bytes fromSecondStick = ImageOf(1, 30);
  // On a fixed disk only the root counts, so 1.40 is listed and 1.60 in its folder is not,
  // although it would be the newest of all.
  pc.AddDisk().Put(u"\\bios\\qz7vr4a-sub.rom", ImageOf(1, 60)).Put(u"\\qz7vr4a-root.rom", ImageOf(1, 40));
  Stick().Put(u"\\R5308.ROM", ImageOf(1, 50)).Put(u"\\deep\\er\\qz7vr4a.rom", ImageOf(1, 20));
  pc.AddDisk(UsbStick("Second Stick")).Put(u"\\R5308.ROM", fromSecondStick);

  pc.PowerOn().Press(Key::F6);
  ASSERT_TRUE(pc.Shows(u"\\R5308.ROM (F1.30)"));
  EXPECT_TRUE(pc.Shows(u"\\R5308.ROM (F1.50)"));
  EXPECT_TRUE(pc.Shows(u"\\qz7vr4a-root.rom (F1.40)"));
  EXPECT_TRUE(pc.Shows(u"\\deep\\er\\qz7vr4a.rom (F1.20)"));
  EXPECT_FALSE(pc.Shows(u"\\bios\\qz7vr4a-sub.rom (F1.60)"));

  // The third row is the second stick's file, although the first stick has one of the same path.
  pc.Press(Key::Down, 2).Press(Key::Enter).Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == fromSecondStick);
}

TEST_F(Flashing, DamagedSticksNeitherStopPowerOnNorF6NorARequest) {
  // The firmware's FAT driver never comes back from opening a stick whose root folder leads back into itself.
  pc.AddDisk(UsbStick("Looping Stick")).LoopRootFolder();
  // A driver that reads on gives the entries of a folder whose chain leads back again and again.
  const Bytes next = ImageOf(1, 50);
  Stick().Put(u"\\R5308.ROM", next).Put(u"\\bios\\QZ7VR4A.ROM", ImageOf(1, 20)).Loop(u"\\bios");

  pc.PowerOn().Press(Key::F6);
  EXPECT_TRUE(pc.Shows(u"\\R5308.ROM (F1.50)"));
  EXPECT_TRUE(pc.Shows(u"\\bios\\QZ7VR4A.ROM (F1.20)"));
  // The looping folder gives its entries over and over, but each file must be listed once.
  EXPECT_EQ(gImageCandidates.Count, 2);
  pc.Press(Key::Esc).Wait(10);
  EXPECT_FALSE(pc.PageTitle().empty()) << "nothing boots, so setup follows";

  // The search for a requested file meets the same damaged sticks and must still reach the good
  // one.
  SetRequest(u"KlmSBUtility", Request(0, u"\\R5308.ROM"));
  pc.PowerOn();
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == next);
}

TEST_F(Flashing, ImagesThatAreNoneOfThisBoardsAreNeitherListedNorWritten) {
  Bytes truncated = ImageOf(1, 50);
  truncated.pop_back();
  Bytes padded = ImageOf(1, 51);
  // A hundred bytes over 16 MiB matches neither of the raw sizes and carries no trailer, so the
  // file is no image although a whole one lies at its start.
  padded.resize(Rom + 100, 0);
  Bytes badTrailer = WrapImageInTrailer(ImageOf(1, 52), 16);
  badTrailer.back() ^= 1;
  // Changes the length and the checksum together, so the sum still agrees. Only comparing the
  // prefix length with the size of the file reveals that the image would lie outside it.
  Bytes hugePrefix = WrapImageInTrailer(ImageOf(1, 53), 16);
  hugePrefix[hugePrefix.size() - 22] = 0xFF;  // the prefix length's top byte, with the checksum made to agree
  hugePrefix.back() = static_cast<uint8_t>(hugePrefix.back() + 0xFF);
  Stick()
      .Put(u"\\R5308A.ROM", MakeFirmwareImage({.Identity = "FY-OTHER"}))
      .Put(u"\\R5308B.ROM", truncated)
      .Put(u"\\R5308C.ROM", padded)
      .Put(u"\\R5308D.ROM", badTrailer)
      .Put(u"\\R5308E.ROM", hugePrefix);
  pc.PowerOn().Press(Key::F6);
  EXPECT_TRUE(pc.Shows(u"No image file detected."));
  pc.Press(Key::Enter);
  EXPECT_TRUE(ChipUntouched());
  EXPECT_FALSE(pc.WasReset());
}

TEST_F(Flashing, AnAlteredImageFailsTheSecureCheckAndATooNewOneTheVersionGate) {
  Bytes altered = ImageOf(1, 50);
  altered[0x300000] ^= 0x10;
  // The second image is intact and is 1.10, but demands a running version of 2.0.
  Stick().Put(u"\\R5308A.ROM", altered).Put(u"\\R5308B.ROM", MakeFirmwareImage({.Minor = 10, .MinimumMajor = 2}));
  pc.PowerOn().Press(Key::F6);
  // The altered image is the newer.
  pc.Press(Key::Enter).Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"Secure Flash check fail!"));
  pc.Press(Key::Enter);
  EXPECT_TRUE(ChipUntouched());

  // A fresh power-on with the same stick. Down passes the altered 1.50 and selects 1.10, which
  // gets through the secure check and fails at the gate.
  pc.PowerOn().Press(Key::F6).Press(Key::Down).Press(Key::Enter).Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"The version request to UEFI ROM image is equal or above 1.4."));
  EXPECT_TRUE(pc.Shows(u"The lastest version request from this UEFI ROM image to update is 2.0."));
  pc.Press(Key::Enter);
  EXPECT_TRUE(ChipUntouched());
  EXPECT_FALSE(pc.WasReset());
}

TEST_F(Flashing, TheNextBootRunsTheVersionJustProgrammedAndGatesOnIt) {
  const Bytes next = ImageOf(1, 50);
  // This image needs 1.50 on the board, so it has to be refused under 1.4a and accepted once the
  // other image has been programmed.
  const Bytes demanding = MakeFirmwareImage({.Minor = 60, .MinimumMajor = 1, .MinimumMinor = 50});
  Stick().Put(u"\\R5308A.ROM", next).Put(u"\\R5308B.ROM", demanding);
  pc.PowerOn().Press(Key::F6).Press(Key::Enter).Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"The version request to UEFI ROM image is equal or above 1.4."));
  pc.Press(Key::Enter);

  pc.PowerOn().Press(Key::F6).Press(Key::Down).Press(Key::Enter).Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  ASSERT_TRUE(pc.Chipset.FlashChip(0) == next);

  pc.PowerOn();
  EXPECT_TRUE(pc.Text.Shows("FY-REF1 UEFI F1.50"));
  // The list still puts 1.60 first. The gate now passes because the running version was read again
  // from the chip at this power-on.
  pc.Press(Key::F6).Press(Key::Enter).Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == demanding);
}

TEST_F(Flashing, ThreeFailedAttemptsAreReportedWithTheKeyboardOnAndNoReset) {
  // Older than the running firmware, so the service programs it; its volume is installed all the same.
  const Bytes image = ImageWithFlasher(1, 3);
  Stick().Put(u"\\R5308A.ROM", image);
  // The service is allowed three attempts, so three failures use them all up and the last Enter
  // leads to the failure text instead of another try.
  pc.BeforeEntry([] { reference::gFlashServiceFaults.FlashImageFailures = 3; });
  pc.PowerOn().Press(Key::F6).Press(Key::Enter).Answer(u"Yes");
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_TRUE(pc.Shows(u"UEFI verify error! Press Enter to flash UEFI again.")) << attempt;
    pc.Press(Key::Enter);
  }
  EXPECT_TRUE(pc.Shows(u"UEFI update failed. The system will not be restarted."));
  EXPECT_FALSE(pc.Shows(u"Programming success, press Enter to reboot system"));
  // 0xAE is the keyboard controller's command to enable the keyboard interface. As the last write
  // to port 0x64 it shows that the user can still type after the failure.
  EXPECT_EQ(LastWrite(0x64), 0xAE);
  pc.Press(Key::Enter);
  EXPECT_FALSE(pc.WasReset());
  EXPECT_TRUE(ChipUntouched());

  // The boot goes on with the image's volume installed, and the volume driver still reads it as the image had it.
  pc.Run([&image] {
    const auto handles = LocateHandles(EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL::Guid);
    ASSERT_TRUE(handles);
    ASSERT_FALSE(handles->empty());
    for (const EFI_HANDLE handle : *handles) {
      auto* blocks = HandleProtocol<EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL>(handle);
      Bytes header(64);
      UINTN size = header.size();
      ASSERT_EQ(blocks->Read(blocks, 0, 0, &size, header.data()), EFI_SUCCESS);
      // The volume lies at 0x290000 in the image. Its first 64 bytes must still read the same, so
      // the memory behind the installed volume has to stay valid after the flash has failed.
      EXPECT_TRUE(std::equal(header.begin(), header.end(), image.begin() + 0x290000));
    }
  });
}

TEST_F(Flashing, AWornChipGetsItsFirmwareBackAfterEachAttemptAndTheUpdateFails) {
  Stick().Put(u"\\R5308A.ROM", ImageOf(1, 50));
  pc.Chipset.WornChips[0] = true;
  // What the popup says while the service puts the old firmware back, at each of its steps.
  static Machine* machine = &pc;
  static int stepsOfPuttingBack = 0;
  static EFI_STATUS (*setProgress)(UINTN) = nullptr;
  pc.PowerOn().Run([] {
    auto* flash = LocateProtocol<BoardFlashProtocol>();
    // The original callback is kept and called first, so that the popup has its new text before
    // the lambda looks for it.
    setProgress = flash->SetProgress;
    flash->SetProgress = [](UINTN percent) {
      const EFI_STATUS status = setProgress(percent);
      stepsOfPuttingBack += machine->Shows(u"Processing Nofail feature...") ? 1 : 0;
      return status;
    };
  });
  pc.Press(Key::F6).Press(Key::Enter).Answer(u"Yes");
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The service tells of it from its own texts, in Foyer's box.
    ASSERT_TRUE(
        pc.Shows(u"The flash chip did not take the new firmware, so the firmware that it held before has been "
                 u"written back."))
        << attempt;
    // Putting the old firmware back reports progress 16 times, so the count stands at 16, 32 and
    // 48 after the three attempts.
    EXPECT_EQ(stepsOfPuttingBack, 16 * (attempt + 1));
    // It comes while the service programs, and the keyboard is on for it.
    EXPECT_EQ(LastWrite(0x64), 0xAE);
    pc.Press(Key::Enter);
    // Closing the service's message ends this attempt as a failure, and only then does the utility
    // offer the next one.
    EXPECT_TRUE(pc.Shows(u"UEFI verify error! Press Enter to flash UEFI again.")) << attempt;
    EXPECT_FALSE(pc.Shows(u"Processing Nofail feature..."));
    pc.Press(Key::Enter);
  }
  EXPECT_TRUE(pc.Shows(u"UEFI update failed. The system will not be restarted."));
  pc.Press(Key::Enter);
  EXPECT_FALSE(pc.WasReset());
  EXPECT_TRUE(ChipUntouched());
  EXPECT_EQ(reference::gFlashServiceLog.Restorations, 3);
}

TEST_F(Flashing, ARequestProgramsOnceAndIsGone) {
  const Bytes next = ImageOf(1, 60);
  Stick().Put(u"\\bios\\R5308.ROM", next);
  SetRequest(u"KlmSBUtility", Request(0, u"\\bios\\R5308.ROM"));
  pc.PowerOn();
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == next);
  EXPECT_FALSE(HasRequest(u"KlmSBUtility"));

  // A second power-on with the same stick still in place shows that the request, and not the file,
  // started the update.
  pc.PowerOn().Wait(10);
  EXPECT_TRUE(pc.HasBooted() || pc.IsIdle());
  EXPECT_FALSE(pc.WasReset());
}

TEST_F(Flashing, RequestsThatCannotBeCarriedOutAreDeletedAndTheBootGoesOn) {
  Bytes altered = ImageOf(1, 60);
  altered[0x400000] ^= 1;
  Stick().Put(u"\\ALTERED.ROM", altered);
  // Covers a file that does not exist, a record shorter than its 9-byte header, and an altered
  // image for a firmware-region and a whole-chip request. The flags are repeated beside the record
  // so that the loop can tell which cases need the second variable.
  const std::pair<uint16_t, Bytes> requests[] = {
      {0, Request(0, u"\\MISSING.ROM")},
      {0, Bytes{0, 0, 0}},
      {0x0002, Request(0x0002, u"\\ALTERED.ROM")},
      {0x0008, Request(0x0008, u"\\ALTERED.ROM")},
      // The second boot of a whole-chip request whose file has gone.
      {0x0008, Request(0x0008, u"\\MISSING.ROM")},
  };
  for (const auto& [flags, record] : requests) {
    SetRequest(u"KlmSBUtility", record);
    // This variable marks the second boot of a whole-chip request, the one that would write the
    // chip.
    if (flags == 0x0008) SetRequest(u"FlashEntireROM", {1});
    pc.PowerOn();
    if (pc.Shows(u"Secure Flash check fail!")) pc.Press(Key::Enter);
    EXPECT_FALSE(pc.WasReset()) << flags;
    EXPECT_FALSE(HasRequest(u"KlmSBUtility")) << flags;
    EXPECT_FALSE(HasRequest(u"FlashEntireROM")) << flags;
    EXPECT_TRUE(ChipUntouched()) << flags;
  }
}

// A request has to be withdrawn before any programming starts. If it were carried out while its
// variable stayed, the board would flash and reset again at each power-on.
TEST_F(Flashing, ARequestThatTheStoreCannotTakeBackWritesNothingAndTheBootGoesOn) {
  constexpr std::u16string_view path = u"\\bios\\R5308.ROM";
  Stick().Put(path, ImageOf(1, 60));
  // Without a reported state the backup would be passed over for that reason, and its case would
  // prove nothing about the store.
  SetManagementEngineState(5);
  const Bytes backup = pc.Chipset.FlashChip(1);
  constexpr std::u16string_view names[] = {u"KlmSBUtility", u"FlashEntireROM", u"MeReFlash", u"SelRomFile",
                                           u"DualBiosStep"};
  struct Case {
    /// The variable that can be neither written nor deleted.
    std::u16string_view Refused;
    std::vector<std::pair<std::u16string_view, Bytes>> Requests;
  };
  // Each row names the one variable that cannot change and the requests placed before the boot, so
  // that each step of the requests over several boots meets the refusal once.
  const Case cases[] = {
      {u"KlmSBUtility", {{u"KlmSBUtility", Request(0, path)}}},
      {u"KlmSBUtility", {{u"KlmSBUtility", Request(0x0002, path)}}},
      {u"KlmSBUtility", {{u"KlmSBUtility", Request(0x0005, path)}}},
      {u"KlmSBUtility", {{u"KlmSBUtility", Request(0x0008, path)}, {u"FlashEntireROM", {1}}}},
      {u"FlashEntireROM", {{u"KlmSBUtility", Request(0x0008, path)}}},
      {u"MeReFlash", {{u"KlmSBUtility", Request(0x0004, path)}}},
      {u"MeReFlash", {{u"MeReFlash", {1}}, {u"SelRomFile", Utf16(path)}}},
      {u"MeReFlash", {{u"MeReFlash", {4}}, {u"SelRomFile", Utf16(path)}}},
      {u"DualBiosStep", {{u"DualBiosStep", {1}}}},
  };
  for (const Case& request : cases) {
    const std::string name(request.Refused.begin(), request.Refused.end());
    for (const auto& [variable, data] : request.Requests) SetRequest(variable, data);
    pc.Nvram.RefusedWrites[std::u16string(request.Refused)] = EFI_WRITE_PROTECTED;
    // The variable is still there at the second boot, so the request comes up again and must be
    // declined again without a reset.
    for (int boot = 0; boot < 2; ++boot) {
      pc.PowerOn().Wait(10);
      EXPECT_FALSE(pc.WasReset()) << name << " boot " << boot;
      EXPECT_FALSE(pc.Shows(u"Programming success, press Enter to reboot system")) << name;
      EXPECT_TRUE(ChipUntouched()) << name;
      EXPECT_TRUE(pc.Chipset.FlashChip(1) == backup) << name;
    }
    // The refusals must be lifted and all five variables removed, or a request left over from this
    // case would run in the next.
    pc.Nvram.RefusedWrites.clear();
    for (const std::u16string_view variable : names) pc.Nvram.Remove(variable, FlashUpdateVariableGuid);
  }
}

TEST_F(Flashing, AWholeChipRequestTakesTwoBootsAndWritesTheFilesLastSixteenMegabytes) {
  // The file is checked from its start, the chip gets its last 16 MiB: the identity lies where both find it.
  Bytes file(0x1000, 0x5A);
  // The identity lies at 0xFF0000 in the image and, behind the 0x1000 bytes in front, at 0xFF1000
  // in the file.
  const Bytes image = MakeFirmwareImage({.Minor = 70, .IdentityOffset = 0xFF0000});
  file.insert(file.end(), image.begin(), image.end());
  Stick().Put(u"\\WHOLE.ROM", file);
  SetRequest(u"KlmSBUtility", Request(0x0008, u"\\WHOLE.ROM"));

  pc.PowerOn();
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(ChipUntouched());
  // The first boot only notes that the request is under way and resets. The chip is written in the
  // second.
  EXPECT_TRUE(HasRequest(u"FlashEntireROM"));

  pc.PowerOn();
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == image);
  EXPECT_FALSE(HasRequest(u"KlmSBUtility"));
  EXPECT_FALSE(HasRequest(u"FlashEntireROM"));
  EXPECT_EQ(LastWrite(0x64), 0xAE);

  pc.PowerOn();
  EXPECT_FALSE(pc.WasReset());
}

TEST_F(Flashing, AFirmwareRegionRequestWritesAboveTwoMegabytesOnceEvenForAnotherBoardsImage) {
  // The identity only begins like this board's name. A normal update refuses another board's
  // image, but a firmware-region request (flag 0x0002) does not compare it.
  const Bytes image = MakeFirmwareImage({.Identity = "FY-REF1-LITE", .Minor = 75, .Filler = "region"});
  Stick().Put(u"\\REGION.ROM", image);
  SetRequest(u"KlmSBUtility", Request(0x0002, u"\\REGION.ROM"));
  pc.PowerOn();
  ASSERT_TRUE(pc.WasReset());
  const Bytes& chip = pc.Chipset.FlashChip(0);
  // The first 2 MiB, below 0x200000, keep the old bytes, and everything from there on comes from
  // the file.
  EXPECT_TRUE(std::equal(running_.begin(), running_.begin() + 0x200000, chip.begin()));
  EXPECT_TRUE(std::equal(image.begin() + 0x200000, image.end(), chip.begin() + 0x200000));
  EXPECT_FALSE(HasRequest(u"KlmSBUtility"));
  pc.PowerOn();
  EXPECT_FALSE(pc.WasReset());
}

TEST_F(Flashing, AManagementEngineRequestWritesTheFirstTwoMegabytesAfterTheNormalUpdate) {
  const Bytes image = ImageOf(1, 80);
  Stick().Put(u"\\ME.ROM", image);
  // Flags 0x0005 join the normal update, 0x0001, with the management engine part, 0x0004.
  SetRequest(u"KlmSBUtility", Request(0x0005, u"\\ME.ROM"));

  pc.PowerOn();
  ASSERT_TRUE(pc.WasReset());
  // The first boot splits the request in two and writes nothing to the chip. The engine part moves
  // to MeReFlash with the path in SelRomFile, and KlmSBUtility keeps only flag 0x0001.
  EXPECT_EQ(pc.Nvram.Get(u"MeReFlash", FlashUpdateVariableGuid), Bytes{4});
  EXPECT_EQ(pc.Nvram.Get(u"SelRomFile", FlashUpdateVariableGuid), Utf16(u"\\ME.ROM"));
  EXPECT_EQ(pc.Nvram.Get(u"KlmSBUtility", FlashUpdateVariableGuid), Request(0x0001, u"\\ME.ROM"));
  EXPECT_TRUE(ChipUntouched());

  // The normal update first, without a success message.
  pc.PowerOn();
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == image);
  EXPECT_FALSE(HasRequest(u"KlmSBUtility"));

  // The normal update has already written the whole image, so the old one is put back. Otherwise
  // the write of the first 2 MiB in the next boot would change nothing that can be seen.
  pc.Chipset.FlashChip(0) = running_;
  pc.PowerOn();
  ASSERT_TRUE(pc.WasReset());
  EXPECT_FALSE(HasRequest(u"MeReFlash"));
  EXPECT_FALSE(HasRequest(u"SelRomFile"));
  const Bytes& chip = pc.Chipset.FlashChip(0);
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0x200000, chip.begin()));
  EXPECT_TRUE(std::equal(running_.begin() + 0x200000, running_.end(), chip.begin() + 0x200000));

  pc.PowerOn();
  EXPECT_FALSE(pc.WasReset());
}

TEST_F(Flashing, TheInternetUpdatesRequestProgramsTheNamedFileOnce) {
  const Bytes image = ImageOf(1, 90);
  Stick().Put(u"\\SKY.ROM", image);
  // The value 1 asks for a full update with the success message, while 4 writes only the first 2
  // MiB.
  SetRequest(u"MeReFlash", {1});
  SetRequest(u"SelRomFile", Utf16(u"\\SKY.ROM"));
  pc.PowerOn();
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == image);
  EXPECT_FALSE(HasRequest(u"MeReFlash"));
  EXPECT_FALSE(HasRequest(u"SelRomFile"));
  pc.PowerOn();
  EXPECT_FALSE(pc.WasReset());
}

TEST_F(Flashing, TheBackupCopiesTheBootChipToTheOtherOnce) {
  SetManagementEngineState(5);
  SetRequest(u"DualBiosStep", {1});
  pc.PowerOn();
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(pc.Chipset.FlashChip(1) == running_);
  EXPECT_TRUE(ChipUntouched());
  EXPECT_FALSE(HasRequest(u"DualBiosStep"));
  pc.PowerOn();
  EXPECT_FALSE(pc.WasReset());
}

TEST_F(Flashing, ABoardSwitchedToChipBCopiesChipBOverChipA) {
  const Bytes backup = pc.Chipset.FlashChip(1);
  // The board now runs chip B's 1.2, so the direction turns round and chip A's 1.4a is what gets
  // overwritten.
  pc.Chipset.BootChip = 1;
  SetManagementEngineState(5);
  SetRequest(u"DualBiosStep", {1});
  pc.PowerOn();
  EXPECT_TRUE(pc.Shows(u"Twinvault UEFI  (B->A)"));
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == backup);
  EXPECT_TRUE(pc.Chipset.FlashChip(1) == backup);
  // The controller reached chip A alone for the write.
  EXPECT_EQ(reference::gSuperIo[9][0xE5] & 0x06, 0x02);
}

TEST_F(Flashing, NoBackupIsMadeWhileTheManagementEngineReportsNoState) {
  const Bytes backup = pc.Chipset.FlashChip(1);
  SetRequest(u"DualBiosStep", {1});
  pc.PowerOn();
  EXPECT_FALSE(pc.WasReset());
  EXPECT_TRUE(pc.Chipset.FlashChip(1) == backup);
  // The request is used up even though no copy was made, so it does not wait for a later boot in
  // which a state is reported.
  EXPECT_FALSE(HasRequest(u"DualBiosStep"));
}

TEST_F(Flashing, ABackupFromAChipThatDoesNotAnswerIsAbandoned) {
  const Bytes backup = pc.Chipset.FlashChip(1);
  // The plus sign turns each lambda into a plain function pointer. That gives the list a single
  // element type and lets the loop compare an entry with the last one.
  const auto faults = {+[] { reference::gSpiFaults.Stuck = true; },
                       +[] { reference::gSpiFaults.JedecId = {0xEF, 0x40, 0x19}; },
                       +[] { reference::gFlashServiceFaults.WriteBlocksFails = true; }};
  void (*current)() = nullptr;
  SetManagementEngineState(5);
  // Captures the pointer by reference, so the hook added once runs whichever fault the loop has
  // set. It must be assigned before each power-on.
  pc.BeforeEntry([&current] { current(); });
  for (const auto fault : faults) {
    SetRequest(u"DualBiosStep", {1});
    current = fault;
    pc.PowerOn();
    // The first two faults, a stuck controller and a part id of the wrong size, stop the reading.
    // The last one lets the read succeed and fails the write, which has its own message.
    const bool readFails = fault != *(faults.end() - 1);
    EXPECT_TRUE(pc.Shows(readFails ? u"The flash chip could not be read. No backup was made."
                                   : u"UEFI update failed. The system will not be restarted."));
    pc.Press(Key::Enter);
    EXPECT_FALSE(pc.WasReset());
    EXPECT_TRUE(pc.Chipset.FlashChip(1) == backup);
    EXPECT_FALSE(HasRequest(u"DualBiosStep"));
  }
}

TEST_F(Flashing, ABootChipThatFailsItsCheckIsNotCopiedOverTheOther) {
  constexpr std::u16string_view refused =
      u"The firmware in the boot chip is damaged. No backup was made, and both chips are unchanged.";
  // One flipped byte in the middle of the firmware that the board runs: the other chip holds its only good copy.
  running_[0x800000] ^= 0x01;
  pc.Chipset.FlashChip(0) = running_;
  const Bytes backup = pc.Chipset.FlashChip(1);
  SetManagementEngineState(5);
  // The same refusal must come in both places: while a request is carried out at boot, and in
  // Setup before a request is stored or a reset announced.
  const std::function<void()> routes[] = {
      [this] {
        SetRequest(u"DualBiosStep", {1});
        pc.PowerOn();
      },
      [this] { pc.EnterSetup().Open(u"Tools").Focus(u"Back Up Firmware to the Other Chip").Press(Key::Enter); },
  };
  for (const auto& route : routes) {
    route();
    ASSERT_TRUE(pc.Shows(refused));
    EXPECT_TRUE(pc.Shows(u"Twinvault UEFI  (A->B)"));
    EXPECT_FALSE(pc.Shows(u"The duplicating process will start shortly after the system reboots"));
    pc.Press(Key::Enter);
    EXPECT_FALSE(pc.WasReset());
    EXPECT_TRUE(ChipUntouched());
    EXPECT_TRUE(pc.Chipset.FlashChip(1) == backup);
    EXPECT_FALSE(HasRequest(u"DualBiosStep"));

    // Nothing is left to be done at the next boot, so the message does not return.
    pc.PowerOn().Wait(10);
    EXPECT_FALSE(pc.WasReset());
    EXPECT_FALSE(pc.Shows(refused));
  }
}

/// The platform's list of hand-off blocks for a boot of this mode, with the recovery image that it loaded. A hand-off
/// block too short for the mode leaves it where the next block's header is.
Bytes HobList(uint32_t bootMode, const void* image, bool shortHandoff = false) {
  Bytes hobs;
  const auto put = [&hobs](const auto& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    hobs.insert(hobs.end(), bytes, bytes + sizeof(value));
  };
  // A full hand-off block is 16 bytes with the boot mode at offset 12. The short one claims 8
  // bytes, so at offset 8 the value 0x00080002 reads as the header of a next block, type 2 and
  // length 8. The mode at offset 12 then belongs to that block and must not be taken for the boot
  // mode.
  put(std::array<uint16_t, 2>{1, static_cast<uint16_t>(shortHandoff ? 8 : 16)});
  put(std::array<uint32_t, 3>{0, shortHandoff ? 0x00080002u : 9u, bootMode});
  hobs.resize(16);
  if (image != nullptr) {
    // A GUID extension block of 8 + 16 + 8 = 32 bytes. It holds the image's address and not its
    // bytes, so the image must stay in memory through the boot.
    put(std::array<uint16_t, 2>{4, 32});
    put(uint32_t{0});
    put("DAC3CB98-2295-412E-826D-FDEEA320CF31"_guid);
    put(reinterpret_cast<uint64_t>(image));
  }
  // Type 0xFFFF ends the list, and a reader that walks from length to length stops here.
  put(std::array<uint16_t, 4>{0xFFFF, 8, 0, 0});
  return hobs;
}

constexpr EFI_GUID HobListGuid = "7739F24C-93D7-11D4-9A3A-0090273FC14D"_guid;

TEST_F(Flashing, ARecoveryBootProgramsThePlatformsImageAndANormalOneDoesNot) {
  const Bytes recovery = ImageOf(1, 30);
  Bytes altered = recovery;
  altered[0x600000] ^= 1;
  struct Case {
    uint32_t Mode;
    const Bytes* Image;
    bool Programs;
    bool ShortHandoff = false;
  };
  Bytes hobs;
  // The hook holds hobs by reference and installs its current data, so the list has to be rebuilt
  // before each power-on and must live as long as the machine uses it.
  pc.BeforeEntry([&hobs] { gBootServices->InstallConfigurationTable(&HobListGuid, hobs.data()); });
  // Only mode 0x20 with an intact image and a full hand-off block programs the chip. That case
  // comes last because it leaves the recovery image in chip A, and the comparison in the cases
  // before it needs the old one there.
  for (const Case& boot : {Case{0, &recovery, false}, Case{0x12, nullptr, false}, Case{0x20, &altered, false},
                           Case{0x20, &recovery, false, true}, Case{0x20, &recovery, true}}) {
    hobs = HobList(boot.Mode, boot.Image != nullptr ? boot.Image->data() : nullptr, boot.ShortHandoff);
    SCOPED_TRACE(testing::Message() << "mode " << boot.Mode << (boot.ShortHandoff ? " after a short hand-off" : ""));
    pc.PowerOn();
    if (pc.Shows(u"Secure Flash check fail!")) pc.Press(Key::Enter);
    EXPECT_EQ(pc.WasReset(), boot.Programs);
    EXPECT_EQ(pc.Chipset.FlashChip(0) == recovery, boot.Programs);
  }
}

TEST_F(Flashing, SetupStartsTheUtilityAndTheBackup) {
  Stick().Put(u"\\R5308A.ROM", ImageOf(1, 50));
  pc.EnterSetup().Open(u"Tools").Focus(u"Update Firmware from a Disk").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"\\R5308A.ROM (F1.50)"));
  // The list was opened from Setup itself, so it does not offer the button that leads there from
  // the F6 list.
  EXPECT_FALSE(pc.Shows(u"Enter Setup"));
  pc.Press(Key::Esc);

  pc.Focus(u"Back Up Firmware to the Other Chip").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Twinvault UEFI  (A->B)"));
  EXPECT_TRUE(pc.Shows(u"The duplicating process will start shortly after the system reboots"));
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  // Setup only stores the request and resets. The copying is left to the next boot, which finds
  // the variable.
  EXPECT_EQ(pc.Nvram.Get(u"DualBiosStep", FlashUpdateVariableGuid), Bytes{1});
}

TEST_F(Flashing, ABackupThatCannotBeScheduledSaysSoAndDoesNotReset) {
  // The request cannot be stored, so a reset would lead to no backup. Setup has to notice the
  // failed write, say so and stay where it is.
  pc.Nvram.RefusedWrites[u"DualBiosStep"] = EFI_OUT_OF_RESOURCES;
  pc.EnterSetup().Open(u"Tools").Focus(u"Back Up Firmware to the Other Chip").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"UEFI update failed. The system will not be restarted."));
  EXPECT_FALSE(pc.Shows(u"The duplicating process will start shortly after the system reboots"));
  pc.Press(Key::Enter);
  EXPECT_FALSE(pc.WasReset());
  EXPECT_TRUE(pc.IsIdle());
}

}  // namespace
}  // namespace foyer::test
