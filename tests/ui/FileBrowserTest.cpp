// The file browser: choosing a disk, walking its folders, and saving and loading files on it.
#include <gmock/gmock.h>

#include "core/lib/HiiString.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "tests/firmware/Machine.h"
#include "tests/support/DriveDriver.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/ScreenText.h"
#include "ui/ModalLoop.h"
#include "ui/files/Volumes.h"
#include "ui/popups/FileDialog.h"

namespace foyer::test {
namespace {

using testing::ElementsAre;

Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }

/// Writes a note, and keeps what it reads.
struct Notes : FileBrowserOwner {
  EFI_STATUS SaveFile(const OpenFile& file) override {
    return file.Write({reinterpret_cast<const uint8_t*>(Written.data()), Written.size()});
  }
  EFI_STATUS LoadFile(const OpenFile& file) override {
    auto contents = file.ReadAll(4096);
    if (!contents) return contents.Status();
    Loaded.assign(contents->begin(), contents->end());
    return EFI_SUCCESS;
  }

  std::string Written = "new notes";
  std::string Loaded;
};

class FileBrowsing : public testing::Test {
 protected:
  FileBrowsing() : stick(pc.AddDisk(UsbStick())) {
    stick.Label = u"NOTES STICK";
    pc.EnterSetup();
  }

  Machine& Open(FileBrowserMode mode, std::u16string pattern) {
    result.reset();
    return pc.Run([=, this] { result = RunFileDialog(mode, pattern, notes); });
  }
  /// Opens the disk list, and takes the stick.
  Machine& ChooseStick() { return pc.Press(Key::Enter).Press(Key::Enter); }
  Machine& SaveAs(std::u16string_view name) {
    Open(FileBrowserMode::Save, u"*.TXT");
    return ChooseStick().Press(Key::Tab).Press(Key::Backspace, 20).Type(name).Press(Key::Enter);
  }

  Machine pc;
  Disk& stick;
  Notes notes;
  std::optional<EFI_STATUS> result;
};

TEST_F(FileBrowsing, WalksIntoAFolderAndSavesThereUnderTheTypedName) {
  stick.MakeFolder(u"NOTES").Put(u"NOTES/OLD.TXT", Text("old")).Put(u"README.TXT", Text("x"));
  stick.Put(u"SECRET.TXT", {}).Hide(u"SECRET.TXT");
  Open(FileBrowserMode::Save, u"*.TXT");
  EXPECT_TRUE(pc.Shows(u"File Name") && pc.Shows(u"Empty"));
  EXPECT_TRUE(pc.Press(Key::Enter).Shows(u"NOTES STICK (Partition 1)")) << "in the disk list";
  pc.Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"NOTES") && pc.Shows(u"README.TXT"));
  EXPECT_FALSE(pc.Shows(u"SECRET.TXT"));

  pc.Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"..") && pc.Shows(u"OLD.TXT"));
  EXPECT_FALSE(pc.Shows(u"README.TXT"));
  pc.Press(Key::Tab).Press(Key::Backspace, 8).Type(u"TODO").Press(Key::Enter);
  EXPECT_EQ(result, EFI_SUCCESS);
  EXPECT_EQ(stick.Get(u"NOTES/TODO.TXT"), Text("new notes"));
  EXPECT_EQ(stick.OpenFiles(), 0U);
}

// Headings with and without descenders stand on one line.
TEST_F(FileBrowsing, TheTwoHeadingsShareABaseline) {
  Open(FileBrowserMode::Load, u"*.TXT");
  const auto files = FindText(u"Files");
  const auto description = FindText(u"File description");
  ASSERT_TRUE(files && description);
  EXPECT_EQ(files->Area.Y, description->Area.Y);
}

TEST_F(FileBrowsing, ReplacesAFileOnlyWhenAskedToAndOnlyOnceTheNewOneIsWritten) {
  stick.Put(u"REPORT.TXT", Text("old"));
  SaveAs(u"REPORT").Answer(u"No");
  EXPECT_FALSE(result) << "the browser stays open";
  EXPECT_EQ(stick.Get(u"REPORT.TXT"), Text("old"));

  stick.WriteFailure.At(1);
  pc.Press(Key::Enter).Answer(u"Yes");
  EXPECT_FALSE(result);
  EXPECT_EQ(stick.Get(u"REPORT.TXT"), Text("old")) << "a failed write leaves the old file";

  pc.Press(Key::Enter).Answer(u"Yes");
  EXPECT_EQ(result, EFI_SUCCESS);
  EXPECT_EQ(stick.Get(u"REPORT.TXT"), Text("new notes"));
  EXPECT_THAT(stick.List(), ElementsAre("REPORT.TXT"));
}

TEST_F(FileBrowsing, SaysSoWhenTheFileCannotBeMade) {
  // A folder holds the name.
  stick.MakeFolder(u"REPORT.TXT");
  EXPECT_TRUE(SaveAs(u"REPORT").Shows(u"Can not Create File."));
  pc.Answer(u"Ok");
  EXPECT_FALSE(result) << "the browser stays open for another name";

  // A file that may not be written, and one that an earlier save left under the name that the new contents take
  // first, and that cannot be removed.
  stick.Put(u"LOCKED.TXT", Text("kept")).Protect(u"LOCKED.TXT");
  stick.MakeFolder(u"STUCK.TXT~").Put(u"STUCK.TXT~/PART", Text("x"));
  for (const std::u16string_view name : {u"LOCKED", u"STUCK"}) {
    EXPECT_TRUE(
        pc.Press(Key::Tab).Press(Key::Backspace, 20).Type(name).Press(Key::Enter).Shows(u"Can not Create File."));
    pc.Answer(u"Ok");
    EXPECT_FALSE(result);
  }
  EXPECT_EQ(stick.Get(u"LOCKED.TXT"), Text("kept"));
  EXPECT_FALSE(stick.Has(u"STUCK.TXT"));

  // The stick was write-protected after it was chosen.
  stick.ReadOnly = true;
  EXPECT_TRUE(
      pc.Press(Key::Tab).Press(Key::Backspace, 20).Type(u"OTHER").Press(Key::Enter).Shows(u"Can not Create File."));
  pc.Answer(u"Ok");
  EXPECT_FALSE(result);
  EXPECT_THAT(stick.List(), ElementsAre("LOCKED.TXT", "STUCK.TXT~/PART")) << "no file was written";
}

TEST_F(FileBrowsing, LoadingFindsTheNameWithThePatternsExtension) {
  stick.Put(u"PROFILE.BIN", Text("profile")).Put(u"PROFILE.BAK", Text("backup"));
  Open(FileBrowserMode::Load, u"*.BIN");
  ChooseStick();
  EXPECT_FALSE(pc.Shows(u"PROFILE.BAK"));
  pc.Press(Key::Tab).Press(Key::Backspace, 11).Type(u"profile").Press(Key::Enter);
  EXPECT_EQ(result, EFI_SUCCESS);
  EXPECT_EQ(notes.Loaded, "profile");
}

TEST_F(FileBrowsing, RefusesToGoOnWithoutADiskOrAName) {
  Open(FileBrowserMode::Save, u"*.TXT");
  pc.Press(Key::Tab);
  EXPECT_TRUE(pc.Press(Key::Enter).Shows(u"Please select a disk."));
  // Round to the disk button, whose list then takes the stick: an empty disk is still one to save on.
  pc.Answer(u"Ok").Press(Key::Tab).Press(Key::Tab).Press(Key::Tab).Press(Key::Enter).Press(Key::Enter);
  EXPECT_FALSE(pc.Shows(u"No disk(s) found."));
  pc.Press(Key::Tab);
  EXPECT_TRUE(pc.Press(Key::Enter).Shows(u"Please enter file name."));
  pc.Answer(u"Ok").Press(Key::Esc);
  EXPECT_EQ(result, EFI_ABORTED);
  EXPECT_TRUE(stick.List().empty());
}

TEST_F(FileBrowsing, AFolderOfTwoThousandFilesScrollsToItsEndAndReopeningTakesNoStrings) {
  const auto name = [](int number) {
    const std::string text = "F" + std::to_string(10000 + number).substr(1) + ".TXT";
    return std::u16string(text.begin(), text.end());
  };
  for (int number = 0; number < 2000; ++number) stick.Put(u"LOGS/" + name(number), {});
  const EFI_STRING_ID before = NewStringAllLanguages(OwnStringsHandle(), u"before");
  std::optional<Census> afterFirst;
  for (int round = 0; round < 3; ++round) {
    Open(FileBrowserMode::Load, u"*.TXT");
    ChooseStick().Press(Key::Enter);
    EXPECT_TRUE(pc.Shows(name(0)) && pc.Shows(name(11)));
    pc.Press(Key::PageDown, 200);
    EXPECT_TRUE(pc.Shows(name(1999)) && pc.Shows(name(1988)));
    EXPECT_FALSE(pc.Shows(name(1986)) || pc.Shows(name(0)));
    pc.Press(Key::Up, 5);
    EXPECT_TRUE(pc.Shows(name(1994)));
    pc.Press(Key::Esc);
    EXPECT_EQ(result, EFI_ABORTED);
    // The first round leaves the pictures that it decoded in their cache.
    if (!afterFirst) afterFirst = pc.TakeCensus();
  }
  EXPECT_EQ(pc.TakeCensus(), *afterFirst) << "nothing is left behind";
  EXPECT_EQ(NewStringAllLanguages(OwnStringsHandle(), u"after"), before + 1);
  EXPECT_EQ(stick.OpenFiles(), 0U);
}

TEST(FileBrowsingTwoDisks, ADiskThatCannotBeOpenedLeavesTheBrowserOnTheOneBefore) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  stick.Label = u"NOTES STICK";
  stick.Put(u"A.TXT", Text("a"));
  pc.AddDisk(UsbStick()).LoopRootFolder();
  Notes notes;
  std::optional<EFI_STATUS> result;
  pc.EnterSetup().Run([&] { result = RunFileDialog(FileBrowserMode::Load, u"*.TXT", notes); });
  pc.Press(Key::Enter).Press(Key::Enter);
  ASSERT_TRUE(pc.Shows(u"A.TXT"));
  // The disk button at 1024x768, which names the stick.
  const auto diskButton = [&] { return pc.Display.Capture(50, 140, 924, 36); };
  const auto naming = diskButton();
  // Round to the disk button, and take the other stick, whose folders cannot be read; then back to the list.
  pc.Press(Key::Tab, 4).Press(Key::Enter).Press(Key::Down);
  ASSERT_TRUE(pc.Press(Key::Enter).Shows(u"No disk(s) found."));
  pc.Answer(u"Ok").Press(Key::Tab);
  EXPECT_TRUE(pc.Shows(u"A.TXT"));
  EXPECT_EQ(diskButton(), naming) << "the button names the stick whose files are listed";
  pc.Press(Key::Tab).Press(Key::Backspace, 8).Type(u"A").Press(Key::Enter);
  EXPECT_EQ(result, EFI_SUCCESS);
  EXPECT_EQ(notes.Loaded, "a");
}

// Memory that fails while the other stick is opened leaves the browser whole on the stick before: its list still moves.
TEST(FileBrowsingTwoDisks, MemoryFailingWhileAnotherDiskIsOpenedLeavesTheOneBeforeUsable) {
  const auto story = [](std::optional<size_t> failing) {
    Machine pc;
    pc.AddDisk(UsbStick()).Put(u"A.TXT", Text("a")).Put(u"B.TXT", Text("b"));
    pc.AddDisk(UsbStick()).Put(u"C.TXT", Text("c"));
    Notes notes;
    std::optional<EFI_STATUS> result;
    pc.EnterSetup().Run([&] { result = RunFileDialog(FileBrowserMode::Load, u"*.TXT", notes); });
    pc.Press(Key::Enter).Press(Key::Enter).Press(Key::Tab, 4).Press(Key::Enter).Press(Key::Down);
    failing ? pc.Pool.Failure.At(*failing) : pc.Pool.Failure.Never();
    pc.Press(Key::Enter);
    const size_t counted = pc.Pool.Failure.Counted();
    pc.Pool.Failure.Never();
    AnswerIfAsked(pc, u"Ok");
    pc.Press(Key::Tab).Press(Key::Down).Press(Key::Up).Press(Key::Esc);
    EXPECT_TRUE(result) << "failing allocation " << failing.value_or(0);
    return counted;
  };
  const size_t allocations = story({});
  for (size_t nth = 1; nth <= allocations; ++nth) story(nth);
}

/// Describes every file in as many lines of one text, which is a little narrower than the description's rows.
struct LongDescription : Notes {
  explicit LongDescription(size_t lines, std::u16string_view start = u"MMMMMMMMMMMM", int wider = 240)
      : Lines(lines), Start(start), Wider(wider) {}
  Result<Vector<String>> DescribeFile(const OpenFile&, const FileInfo&) override {
    std::u16string line = Start;
    while (GetStringPixelWidth(line, BodyFont()) <= Wider) line += u'i';
    Line = line;
    Vector<String> lines;
    for (size_t index = 0; index < Lines; ++index) TRY(lines.Append(TRY(String::Copy(line))));
    return lines;
  }
  size_t Lines;
  std::u16string Start;
  int Wider;
  std::u16string Line;
};

TEST_F(FileBrowsing, ALongDescriptionKeepsItsLinesClearOfItsScrollBar) {
  stick.Put(u"NOTE.TXT", {});
  // Thirteen lines fit the pane at 1024x768; with more, the scroll bar takes room from every line.
  for (const auto& [lines, whole] : {std::pair{size_t{3}, true}, std::pair{size_t{20}, false}}) {
    LongDescription owner(lines);
    pc.Run([&] { result = RunFileDialog(FileBrowserMode::Load, u"*.TXT", owner); });
    ChooseStick();
    ASSERT_FALSE(owner.Line.empty());
    EXPECT_EQ(pc.Shows(owner.Line), whole) << lines << " lines";
    pc.Press(Key::Esc);
  }
  // Cut short or not, no line reaches into the bar, which looks as it does beside a word.
  const auto bar = [&](LongDescription owner) {
    pc.Run([&] { result = RunFileDialog(FileBrowserMode::Load, u"*.TXT", owner); });
    ChooseStick();
    // The scroll bar's track at 1024x768, right of the description's rows.
    const auto pixels = pc.Display.Capture(941, 228, 25, 300);
    pc.Press(Key::Esc);
    return pixels;
  };
  const auto besideWord = bar(LongDescription(20, u"Note", 0));
  EXPECT_EQ(bar(LongDescription(20)), besideWord) << "cut short";
  EXPECT_EQ(bar(LongDescription(20, u"MMMMMMMMMMMM", 234)), besideWord) << "just fitting";
}

TEST_F(FileBrowsing, ListsFoldersFirstAndLeavesOutWhatItCannotShow) {
  stick.Put(u"ZETA.TXT", {}).MakeFolder(u"DATA").Put(u"ALPHA.TXT", {}).MakeFolder(u"DATA/INNER");
  stick.Put(u"DATA/NOTE.TXT", {}).Put(u"DATA/SKIP.BIN", {}).MakeFolder(u"DATA/HIDDEN").Hide(u"DATA/HIDDEN");
  stick.Put(u"DATA/BAD\x1B.TXT", {});
  const auto names = [](const Vector<FileInfo>& entries) {
    std::vector<std::u16string> listed;
    for (const FileInfo& entry : entries) listed.emplace_back(entry.Name.View());
    return listed;
  };
  auto root = OpenFile::OpenRoot(stick.VolumeHandle());
  ASSERT_TRUE(root);
  EXPECT_THAT(names(*ReadDirectoryEntries(*root, u"*.TXT")), ElementsAre(u"DATA", u"ZETA.TXT", u"ALPHA.TXT"));
  auto data = root->Open(u"DATA", EFI_FILE_MODE_READ);
  ASSERT_TRUE(data);
  EXPECT_THAT(names(*ReadDirectoryEntries(*data, u"*.TXT")), ElementsAre(u"..", u"INNER", u"NOTE.TXT"));
  auto note = data->Open(u"NOTE.TXT", EFI_FILE_MODE_READ);
  EXPECT_EQ(ReadDirectoryEntries(*note, u"*.*").Status(), EFI_INVALID_PARAMETER);
}

TEST_F(FileBrowsing, AFolderWhoseEntriesComeRoundAgainIsListedOnce) {
  // Its chain of clusters leads back to its start, or to its third entry: then no name comes again.
  for (const size_t loopsFrom : {0, 3}) {
    const std::u16string folder = u"LOOP" + std::u16string(1, u'0' + loopsFrom);
    stick.Put(folder + u"/A.TXT", {}).Put(folder + u"/B.BIN", {}).Loop(folder, loopsFrom);
    auto root = OpenFile::OpenRoot(stick.VolumeHandle());
    ASSERT_TRUE(root);
    auto loop = root->Open(folder, EFI_FILE_MODE_READ);
    ASSERT_TRUE(loop);
    const auto entries = ReadDirectoryEntries(*loop, u"*.TXT");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u) << loopsFrom;
    EXPECT_EQ((*entries)[1].Name, u"A.TXT");
  }
}

TEST(Wildcards, MatchLikeTheFileDialogsOfOldWithoutRegardToCase) {
  const std::tuple<std::u16string_view, std::u16string_view, bool> cases[] = {
      {u"*.BIN", u"PROFILE.BIN", true},
      {u"*.BIN", u"profile.bin", true},
      {u"*.BIN", u"PROFILE.BAK", false},
      {u"*.*", u"README", false},
      {u"*.*", u"FILE.", false},
      {u"*.*", u"A.B", true},
      {u"abc*", u"abc", false},
      {u"abc*", u"abcd", true},
      {u"a*c", u"ac", true},
      {u"a*c", u"abc", true},
      {u"a?c", u"abc", true},
      {u"a?c", u"ac", false},
      {u"*", u"", false},
      {u"", u"", true},
      {u"A.B", u"A.BC", false},
  };
  for (const auto& [pattern, name, matches] : cases) {
    EXPECT_EQ(MatchWildcard(pattern, name), matches)
        << std::string(pattern.begin(), pattern.end()) << " " << std::string(name.begin(), name.end());
  }
}

TEST(Volumes, AreNamedByTheirDriveAndOfferedForSavingOnlyWhenWritable) {
  Machine pc;
  pc.AddDisk(UsbStick()).Label = u"BLUE  ";
  Disk& cd = pc.AddDisk({.Layout = Partitioning::Cd});
  cd.Label = u"INSTALL";
  cd.ReadOnly = true;
  pc.AddDisk({.Layout = Partitioning::None});
  // A partition takes the name of the drive that it lies on; the whole name is cut to what the list holds.
  const Disk& ssd = pc.AddDisk();
  const Disk& odd = pc.AddDisk();
  DriveDriver model(u"Vendor SSD 480G   ");
  DriveDriver verbose(std::u16string(120, u'L'));
  pc.BeforeEntry([&] {
    model.Manage(ssd);
    verbose.Manage(odd);
  });
  pc.PowerOn();
  const auto names = [](bool writableOnly) {
    std::vector<std::u16string> named;
    for (const VolumeRecord& volume : *EnumerateFileSystems(writableOnly)) {
      named.emplace_back(volume.Name.View());
      EXPECT_EQ(volume.Usb, named.back().starts_with(u"BLUE"));
    }
    return named;
  };
  const std::u16string cut = std::u16string(120, u'L') + u" (Parti";
  EXPECT_THAT(names(false), ElementsAre(u"BLUE (Partition 1)", u"INSTALL (Partition 0)", u" (Partition 0)",
                                        u"Vendor SSD 480G (Partition 1)", cut));
  EXPECT_THAT(names(true),
              ElementsAre(u"BLUE (Partition 1)", u" (Partition 0)", u"Vendor SSD 480G (Partition 1)", cut));
}

}  // namespace
}  // namespace foyer::test
