#include <gmock/gmock.h>

#include "board/bootnames/NamedBoot.h"
#include "core/lib/String.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

/// The popup writes with glyphs of 18 pixels.
bool PopupShows(std::u16string_view text) { return FindText(text, {.FontHeight = 18}).has_value(); }

constexpr uint32_t Active = 1;

Bytes Option(std::u16string_view description, const Bytes& path) {
  return Join({Pack(Active, static_cast<uint16_t>(path.size())), PackText(description), path});
}

/// The variable of a named device, as the slot menu writes it.
Bytes NamedRecord(std::u16string_view name, const Bytes& path, bool isDefault) {
  NamedBootRecordHead head = {
      .Valid = 1, .Kind = 3, .Flags = isDefault ? NamedBootFlags::Default : NamedBootFlags::None};
  StrCpy(head.Name, name);
  return Join({Pack(head), path, Bytes(NamedBootTrailerSize)});
}

/// Two disks with a system each, the second one named "Games" and set as default, and the popup on.
struct TwoSystems {
  explicit TwoSystems(uint8_t seconds) {
    pc.Without("LegacyBios");
    Disk& work = pc.AddDisk();
    work.Put(u"os/a.efi", BootingLoader("work"));
    Disk& games = pc.AddDisk({.Serial = "SN0002"});
    games.Put(u"os/b.efi", BootingLoader("games"));
    pc.Nvram.Set(u"Boot0001", EFI_GLOBAL_VARIABLE, Option(u"work", work.ShortFilePath(u"\\os\\a.efi")));
    pc.Nvram.Set(u"Boot0002", EFI_GLOBAL_VARIABLE, Option(u"games", games.ShortFilePath(u"\\os\\b.efi")));
    pc.Nvram.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, Pack(uint16_t{1}, uint16_t{2}));
    pc.Nvram.Set(u"KlmOP03", BoardVariableGuid, NamedRecord(u"Games", games.ShortFilePath(u"\\os\\b.efi"), true));
    pc.StartFirmware();
    SetupVariable setup = pc.StoredSetup();
    setup.NamedBootPopup = 1;
    setup.NamedBootCountdown = 1;
    setup.NamedBootSeconds = seconds;
    pc.Nvram.Set(SetupVariableName, SetupVariableGuid, Pack(setup));
  }
  Machine pc;
};

TEST(NamedBoot, ThePopupCountsDownAndBootsTheNamedDisk) {
  TwoSystems board(3);
  board.pc.PowerOn().Wait(6);
  ASSERT_TRUE(PopupShows(u"Please select the boot drive."));
  EXPECT_TRUE(PopupShows(u"Games"));
  EXPECT_TRUE(PopupShows(u"UEFI will continue to boot after 3 seconds.") ||
              PopupShows(u"UEFI will continue to boot after 2 seconds."));
  board.pc.Wait(5);
  EXPECT_TRUE(board.pc.HasBooted());
  EXPECT_THAT(board.pc.Images.LaunchedNames(), ElementsAre("games"));
}

TEST(NamedBoot, AKeyStopsTheCountdownAndEscapeStillBootsTheDefault) {
  TwoSystems board(3);
  board.pc.PowerOn().Wait(6);
  board.pc.Press(Key::Right).Wait(10);
  EXPECT_FALSE(board.pc.HasBooted());
  EXPECT_TRUE(PopupShows(u"Games"));
  EXPECT_FALSE(PopupShows(u"UEFI will continue to boot after 2 seconds."));
  board.pc.Press(Key::Esc).Wait(1);
  EXPECT_THAT(board.pc.Images.LaunchedNames(), ElementsAre("games"));
}

TEST(NamedBoot, WithoutTheNamedBootPageTheBootOrderGoesOn) {
  TwoSystems board(3);
  board.pc.Without("NamedBoot").PowerOn().Wait(10);
  EXPECT_THAT(board.pc.Images.LaunchedNames(), ElementsAre("work"));
}

}  // namespace
}  // namespace foyer::test
