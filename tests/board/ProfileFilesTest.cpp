// Profile files: the pending settings saved to a disk, listed for this board only, and restored from there.
#include <cstring>
#include <gmock/gmock.h>
#include <numeric>

#include "board/identity/BoardIdentity.h"
#include "board/userdefaults/ProfileFile.h"
#include "board/userdefaults/ProfileSet.h"
#include "browser/security/Passwords.h"
#include "platform/SetupVariable.h"
#include "tests/firmware/Machine.h"
#include "tools/flashimage/ImageBuilder.h"

namespace foyer::test {
namespace {

constexpr size_t SetupRow = sizeof(ProfileFileHeader) + 4;
constexpr size_t BrowserSettingsRow = SetupRow + sizeof(SetupVariable) + 4;

uint8_t ByteSum(const Bytes& bytes) { return std::accumulate(bytes.begin(), bytes.end(), uint8_t{0}); }

std::string TextAt(const Bytes& file, size_t offset) { return reinterpret_cast<const char*>(&file[offset]); }

Bytes AdminPasswordOf(const Bytes& settings) {
  const auto at = settings.begin() + offsetof(BrowserSettings, AdminPassword);
  return {at, at + sizeof(PasswordField)};
}

/// A board that runs firmware 1.60, whose profiles are for that version.
Machine& RunningFirmware160(Machine& pc) {
  pc.Chipset.FlashChip(0) = tools::MakeFirmwareImage({.Minor = 60});
  return pc;
}

/// Opens one of the Tools tab's profile dialogs, and takes the stick in its disk list.
Machine& OpenOnStick(Machine& pc, std::u16string_view item) {
  return pc.Open(u"Tools").Open(item).Press(Key::Enter).Press(Key::Enter);
}

TEST(ProfileFiles, ASavedProfileComesBackWithoutCarryingOrReplacingThePasswords) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  RunningFirmware160(pc).EnterSetup().Open(u"Security").Open(u"Administrator Password");
  pc.Type(u"sesame").Press(Key::Enter).Type(u"sesame").Press(Key::Enter);
  pc.Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off");

  OpenOnStick(pc, u"Save Profile to Disk").Press(Key::Tab).Type(u"board").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Enter Profile Name") && pc.Shows(u"User Default"));
  stick.WriteFailure.At(1);
  pc.Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Failed to save, please try again."));
  pc.Answer(u"Ok");
  EXPECT_TRUE(stick.List().empty());
  // Written in full, but left under its temporary name: no success either.
  stick.RenameFailure.At(1);
  pc.Press(Key::Enter).Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Failed to save, please try again.")) << "rather than Profile saved.";
  pc.Answer(u"Ok");
  EXPECT_FALSE(stick.Has(u"BOARD.BIN"));

  pc.Press(Key::Enter).Press(Key::Backspace, 12).Type(u"Twenty characters!!!").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Save User UEFI Setup Profile to Disk") && pc.Shows(u"Profile saved."));
  pc.Answer(u"Ok");
  const Bytes file = stick.Get(u"BOARD.BIN");
  ASSERT_EQ(file.size(), 61525U);
  EXPECT_EQ(ByteSum(file), 0);
  EXPECT_EQ(TextAt(file, 0), "FY-REF1");
  EXPECT_EQ(TextAt(file, 32), "F1.60");
  EXPECT_EQ(TextAt(file, 40), "1.60.0");
  EXPECT_EQ(file[55], 0);
  EXPECT_EQ(file[56], 2);
  EXPECT_EQ(file[58] | file[59] << 8, BrowserSettingsRow + sizeof(BrowserSettings) - sizeof(ProfileFileHeader));
  EXPECT_EQ(TextAt(file, 64), "Twenty characters!!!");
  EXPECT_EQ(file[84], 0);
  EXPECT_EQ(Bytes(file.begin() + BrowserSettingsRow, file.begin() + BrowserSettingsRow + BrowserPasswordsSize),
            Bytes(BrowserPasswordsSize, 0));

  pc.Open(u"Boot").Choose(u"Bootup Num-Lock", u"On");
  OpenOnStick(pc, u"Load Profile from Disk");
  EXPECT_TRUE(pc.Shows(u"board.BIN") && pc.Shows(u"Model Name : FY-REF1") && pc.Shows(u"BIOS Ver : F1.60"));
  EXPECT_TRUE(pc.HiiHolds(u"Profile Name : Twenty characters!!!")) << "in a token of its own, shortened on screen";
  pc.Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Restore the profile and update the current BIOS setting."));
  pc.Answer(u"Yes");
  EXPECT_TRUE(pc.Shows(u"Profile successfuly restored."));
  pc.Answer(u"Ok").Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(pc.WasReset());
  EXPECT_EQ(pc.StoredSetup().NumLock, 0);
  const auto password = EncodePassword(u"SESAME", sizeof(PasswordField));
  ASSERT_TRUE(password);
  EXPECT_EQ(AdminPasswordOf(pc.Nvram.Get(u"ORVVRBSetup")), Bytes(password->begin(), password->end()));
}

/// A file of this board, made as the dialog makes it, that carries Num-Lock on.
Bytes GoodFile(Machine& pc) {
  Bytes made;
  pc.Run([&] {
    const auto packed = PackUserDefaultData();
    const auto file = packed ? BuildProfileFile(*LocateBoardIdentity(), u"Good", *packed) : packed.Status();
    if (file) made.assign(file->begin(), file->end());
  });
  EXPECT_EQ(made[SetupRow + offsetof(SetupVariable, NumLock)], 1);
  return made;
}

Bytes Resummed(Bytes file) {
  file[offsetof(ProfileFileHeader, Checksum)] -= ByteSum(file);
  return file;
}

TEST(ProfileFiles, AFileOfAnotherKindIsNotListedAndWhenTypedChangesNothing) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  RunningFirmware160(pc).EnterSetup();
  const Bytes good = GoodFile(pc);
  Bytes otherModel = good;
  otherModel[6] = '2';
  Bytes olderFirmware = good;
  olderFirmware[35] = '3';
  Bytes flipped = good;
  flipped[SetupRow + offsetof(SetupVariable, NumLock)] ^= 1;
  // The browser's settings have grown by a byte since, which a restore finds only after `Setup`.
  Bytes resized = good;
  resized[BrowserSettingsRow - 4] += 1;
  const struct {
    std::u16string_view Name;
    Bytes Contents;
    bool Listed;
    /// Only a file that holds together asks whether to restore it.
    bool Asks = false;
  } cases[] = {
      {u"EMPTY", {}, false},
      {u"SHORT", Resummed(Bytes(good.begin(), good.begin() + 63)), false},
      {u"OTHER", Resummed(otherModel), false},
      {u"OLDER", Resummed(olderFirmware), false},
      {u"HEADER", Resummed(Bytes(good.begin(), good.begin() + sizeof(ProfileFileHeader))), true},
      {u"FLIPPED", flipped, true},
      {u"RESIZED", Resummed(resized), true, true},
  };
  for (const auto& file : cases) stick.Put(std::u16string(file.Name) + u".BIN", file.Contents);

  pc.Open(u"Boot").Choose(u"Bootup Num-Lock", u"Off");
  OpenOnStick(pc, u"Load Profile from Disk");
  for (const auto& file : cases) {
    const std::u16string name = std::u16string(file.Name) + u".BIN";
    EXPECT_EQ(pc.Shows(name), file.Listed) << std::string(name.begin(), name.end());
  }
  pc.Press(Key::Tab);
  for (const auto& file : cases) {
    pc.Press(Key::Backspace, 20).Type(file.Name).Press(Key::Enter);
    if (file.Asks) pc.Answer(u"Yes");
    EXPECT_TRUE(pc.Shows(u"File Corrupted")) << std::string(file.Name.begin(), file.Name.end());
    pc.Answer(u"Ok");
  }
  stick.Put(u"GOOD.BIN", good);
  pc.Press(Key::Backspace, 20).Type(u"GOOD").Press(Key::Enter).Answer(u"No");
  EXPECT_FALSE(pc.Shows(u"Profile successfuly restored."));
  pc.Press(Key::Esc).Press(Key::F10).Answer(u"Yes");
  ASSERT_TRUE(pc.WasReset());
  EXPECT_EQ(pc.StoredSetup().NumLock, 0) << "nothing was restored";
}

}  // namespace
}  // namespace foyer::test
