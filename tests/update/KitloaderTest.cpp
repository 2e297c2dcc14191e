// The driver installer against a scripted update server: what it asks for, what it saves, and how it takes a server
// that fails or lies.
#include <algorithm>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>

#include "core/lib/Services.h"
#include "platform/protocols/BoardNetwork.h"
#include "tests/firmware/Machine.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Impatience.h"

namespace foyer::test {
namespace {

// The expected first request in the test below spells this path out again in full, so the two must
// change together.
constexpr char ModelQuery[] = "/support/Freshline.asp?Model=FY-REF1";
// The server calls this file Setup.txt; it must be saved with the extension ini.
constexpr char16_t SetupFile[] = u"\\KelmarSupport\\Setup.ini";
// The LAN package gets this fixed name whatever the server calls it.
constexpr char16_t Package[] = u"\\KelmarSupport\\LanDriver.zip";

// Makes content that can be rebuilt for comparison. The step of 7 repeats after 256 bytes, so at
// >> 9 adds one more for each 512-byte block: with seed 'a' (97), byte 0 is 97, byte 1 is 104 and
// byte 512 is 98. Neighbouring blocks thus differ, and one that is lost, doubled or swapped with
// its neighbour shows up.
std::string Bytes(size_t count, char seed) {
  std::string bytes(count, 0);
  for (size_t at = 0; at < count; ++at) bytes[at] = static_cast<char>(seed + at * 7 + (at >> 9));
  return bytes;
}

/// A model's driver list and support files, as the update server and its download server hold them.
struct UpdateSite {
  HttpServer Server;
  std::string Tool = Bytes(3000, 'a');
  // The length agrees with the Size that the driver list gives for this package.
  std::string Driver = Bytes(200'000, 'b');

  UpdateSite() {
    // The space and the plus sign in the Windows 8 path force the installer to encode it before
    // asking. The other paths in this list are not served, so a wrong choice of system or section
    // cannot end in the expected file.
    Server.Serve(ModelQuery,
                 "<?xml version=\"1.0\"?><Drivers Model=\"FY-REF1\"><LAN>"
                 "<File OS=\"Windows 8\" Size=\"200000\">/lan/Lan Driver+1.zip</File>"
                 "<File OS=\"Windows 7\">/lan/w7.zip</File></LAN>"
                 "<sata><File OS=\"Windows 8\">/sata/f6.zip</File></sata></Drivers>");
    // The first item belongs to another model and its file is not served, so taking the first
    // Setup_Exe fails. The right item spells the model in lower case, so the match has to ignore
    // case.
    Server.Serve("/downloadsite/setup/Browser.xml",
                 "<SupportModel><Item Model=\"FY-REF2\"><File Name=\"Setup_Exe\">/other/Setup.txt</File></Item>"
                 "<Item Model=\"fy-ref1\"><File Name=\"Readme\">/tools/readme.txt</File>"
                 "<File Name=\"Setup_Exe\">/tools/Setup.txt</File></Item></SupportModel>");
    // Support files are looked up below /downloadsite/setup, driver packages directly below
    // /downloadsite.
    Server.Serve("/downloadsite/setup/tools/Setup.txt", Tool);
    // The key is the path as it stands in the request: the space as %20, the plus sign as %2b with
    // a small b.
    Server.Serve("/downloadsite/lan/Lan%20Driver%2b1.zip", Driver);
  }
};

// The qualifier is needed because the function Bytes above hides the type of the same name in the
// enclosing namespace.
std::string Text(const test::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

/// Starts the LAN download from the Tools tab and answers its two lists.
Machine& DownloadLan(Machine& pc) {
  // Pick answers the list of systems; Enter then accepts the volume already selected in the list
  // of places to save to.
  return pc.Open(u"Tools").Open(u"Drivers Online").Open(u"Download LAN Driver").Pick(u"Windows 8").Press(Key::Enter);
}

TEST(Kitloader, SavesTheSupportFilesAndThePackageForTheChosenSystem) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  UpdateSite site;
  pc.EnterSetup();
  // The tests that download plug the server in after EnterSetup, so the network comes up with
  // setup already running.
  site.Server.Plug();

  DownloadLan(pc);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both contents, which for the
  // package are 200,000 bytes each.
  EXPECT_TRUE(Text(stick.Get(SetupFile)) == site.Tool);
  EXPECT_TRUE(Text(stick.Get(Package)) == site.Driver);
  // The Readme entry stands in the matching item too, but must not be saved.
  EXPECT_FALSE(stick.Has(u"\\KelmarSupport\\readme.txt"));

  ASSERT_FALSE(site.Server.Requests.empty());
  // The whole text counts, down to the missing space after each colon. The model query keeps its
  // connection open, while the requests to the download server below have the space and ask to
  // close.
  EXPECT_EQ(site.Server.Requests[0],
            "GET /support/Freshline.asp?Model=FY-REF1 HTTP/1.1\r\nHost:support.board.example\r\n"
            "Connection:Keep-Alive\r\n\r\n");
  EXPECT_THAT(
      site.Server.RequestsOf("GET"),
      testing::Contains("GET /downloadsite/lan/Lan%20Driver%2b1.zip HTTP/1.1\r\nHost: download.board.example\r\n"
                        "Connection: Close\r\n\r\n"));
  EXPECT_THAT(site.Server.RequestsOf("HEAD"),
              testing::Contains("HEAD /downloadsite/setup/tools/Setup.txt HTTP/1.1\r\nHost: download.board.example\r\n"
                                "Connection: Close\r\n\r\n"));

  // A second run writes each file afresh, and offers what the first run found.
  site.Tool = Bytes(1000, 'c');
  // The new file has 1,000 bytes where the old one had 3,000. Writing over the old one without
  // cutting it would leave 2,000 stale bytes at the end.
  site.Server.Serve("/downloadsite/setup/tools/Setup.txt", site.Tool);
  DownloadLan(pc);
  EXPECT_TRUE(Text(stick.Get(SetupFile)) == site.Tool);
  EXPECT_TRUE(Text(stick.Get(Package)) == site.Driver);

  // A package that the server no longer has leaves the one saved before alone.
  site.Server.Paths.erase("/downloadsite/lan/Lan%20Driver%2b1.zip");
  DownloadLan(pc);
  EXPECT_TRUE(pc.Shows(u"(Error code:8)"));
  pc.Answer(u"Ok");
  EXPECT_TRUE(Text(stick.Get(Package)) == site.Driver);
}

TEST(Kitloader, SavesAStorageControllersPackagesUnderTheFloppyName) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  UpdateSite site;
  // Two files match Windows 8, and the first must be passed over for its name. It is not served
  // either, so choosing it could not succeed.
  site.Server.Serve(
      ModelQuery,
      "<Drivers><sata><File OS=\"Windows 8\">/sata/Floppy_RSTe.zip</File>"
      "<File OS=\"Windows 7\">/sata/w7.zip</File><File OS=\"Windows 8\">/sata/f6.zip</File></sata></Drivers>");
  site.Server.Serve("/downloadsite/sata/f6.zip", Bytes(5000, 'f'));
  pc.EnterSetup();
  site.Server.Plug();
  pc.Open(u"Tools").Open(u"Drivers Online").Open(u"Download SATA Driver").Pick(u"Windows 8").Press(Key::Enter);
  EXPECT_TRUE(Text(stick.Get(u"\\KelmarSupport\\SATAFLOPPY.zip")) == Bytes(5000, 'f'));
  // The list must match exactly, so a storage download leaves no Setup.ini, although the request
  // for Browser.xml is still expected below.
  EXPECT_THAT(stick.List(), testing::ElementsAre("KelmarSupport/SATAFLOPPY.zip"));
  EXPECT_THAT(site.Server.RequestsOf("GET"),
              testing::Contains(testing::StartsWith("GET /downloadsite/setup/Browser.xml HTTP/1.1\r\n")));
  // This covers HEAD as well as GET, so not even the size of the skipped package may be asked for.
  for (const std::string& request : site.Server.Requests) EXPECT_EQ(request.find("Floppy_RSTe"), std::string::npos);
}

TEST(Kitloader, FallsBackToTheBoardsDownloadServerWithoutASiteLookup) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  UpdateSite site;
  pc.Without(DownloadSiteProtocol::Guid).EnterSetup();
  site.Server.Plug();
  DownloadLan(pc);
  EXPECT_TRUE(Text(stick.Get(Package)) == site.Driver);
  EXPECT_THAT(site.Server.Addresses, testing::Contains(0x6502000Au));
}

TEST(Kitloader, NamesTheFileAsTheServerDoesAndCountsTheMegabytesOfTheWholeSet) {
  Machine pc;
  pc.AddDisk(UsbStick());
  UpdateSite site;
  // 8 MB here and 2 MB for the package make the 10MB expected below; a total of 8MB would mean
  // that just the current file was counted.
  site.Server.Serve("/downloadsite/setup/tools/Setup.txt", Bytes(8 << 20, 'a'));
  site.Server.Serve("/downloadsite/lan/Lan%20Driver%2b1.zip", Bytes(2 << 20, 'b'));
  // The pause comes 200 bytes past 3 MB, which holds the display at 3MB while the test looks at
  // it.
  site.Server.Paths["/downloadsite/setup/tools/Setup.txt"].PauseAfter = (3 << 20) + 200;
  pc.EnterSetup();
  site.Server.Plug();
  pc.Open(u"Tools").Open(u"Drivers Online").Open(u"Download LAN Driver").Pick(u"Windows 8");
  // Queueing the key and running for a limited time lets the test look at the screen in the middle
  // of the download, where DownloadLan returns after its end.
  pc.Keyboard.Queue(Key::Enter);
  pc.RunFor(10);
  // The progress line carries the name that the file is saved under, while the server's own name
  // must be visible as well.
  EXPECT_TRUE(pc.Shows(u"Setup.ini (3MB of 10MB)"));
  EXPECT_TRUE(pc.Shows(u"Setup.txt"));
  pc.Settle();
}

TEST(Kitloader, OffersEveryWritableVolumeByItsDisksName) {
  Machine pc;
  pc.AddDisk(UsbStick()).Label = u"Blue Stick";
  FileSystem bare;
  // This file system is installed without a disk behind it, so there is no disk name to show and
  // it is offered under the general name picked below.
  pc.AfterEntry([&] { ASSERT_TRUE(InstallProtocol(*bare.Protocol())); });
  UpdateSite site;
  pc.EnterSetup();
  site.Server.Plug();
  pc.Open(u"Tools").Open(u"Drivers Online").Open(u"Download LAN Driver").Pick(u"Windows 8");
  EXPECT_TRUE(pc.Shows(u"Select Where to Save Files"));
  EXPECT_TRUE(pc.Shows(u"Blue Stick"));
  EXPECT_FALSE(pc.Shows(u"(Partition"));
  pc.Pick(u"General File System");
  EXPECT_TRUE(Text(bare.Get(Package)) == site.Driver);
}

TEST(Kitloader, OffersTheSystemsThatTheListGivesFilesForAndTakesOnlyTheExactOne) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  UpdateSite site;
  // A system named in another case counts under the preset; 256 files bring a count back to none; eight new systems
  // fill the table, and a ninth finds no room.
  std::string list = "<Drivers><LAN><File OS=\"windows 8\">/lan/w8.zip</File>";
  // 256 is the exact number needed: a count that wraps there returns to 0 and hides Windows XP,
  // whereas 255 files would leave it on offer.
  for (int file = 0; file < 256; ++file) list += "<File OS=\"Windows XP\">/lan/xp.zip</File>";
  for (char name = 'A'; name <= 'I'; ++name) list += std::string("<File OS=\"System ") + name + "\">/lan/s.zip</File>";
  site.Server.Serve(ModelQuery, list + "</LAN></Drivers>");
  pc.EnterSetup();
  site.Server.Plug();
  pc.Open(u"Tools").Open(u"Drivers Online").Open(u"Download LAN Driver");
  EXPECT_TRUE(pc.Shows(u"Select Your Operation System") && pc.Shows(u"Windows 8") && pc.Shows(u"System H"));
  EXPECT_FALSE(pc.Shows(u"Windows XP") || pc.Shows(u"Windows 7") || pc.Shows(u"System I"));
  // The list says "windows 8", which was enough to offer the system but not to match a file. The
  // support file is saved, no package follows, and no error box appears.
  pc.Pick(u"Windows 8").Press(Key::Enter);
  EXPECT_TRUE(stick.Has(SetupFile));
  EXPECT_FALSE(stick.Has(Package));
  EXPECT_FALSE(pc.Shows(u"Kitloader"));
}

/// What a download-site service answers, and whether the installer may take it.
struct SiteAnswer {
  const char* Name;
  EFI_STATUS Status;
  uint32_t Address;
  /// Copied without a terminator of its own, so one that fills the buffer ends nowhere.
  std::string Host;
  // False does not mean that the download fails: the installer must then use the board's own
  // server and still save the package.
  bool Trusted;
};
// The lookup is a plain function with no room for state of its own, so the current case reaches it
// through this pointer. It must be set before the machine starts, because ScriptedLookup reads it
// without a null check.
constinit const SiteAnswer* gSiteAnswer = nullptr;

EFI_STATUS ScriptedLookup(const BoardNetworkProtocol*, void*, void*, char* host, char* prefix, uint8_t address[4]) {
  std::copy(gSiteAnswer->Host.begin(), gSiteAnswer->Host.end(), host);
  // 13 characters and the terminator make 14.
  std::copy_n("/downloadsite", 14, prefix);
  std::memcpy(address, &gSiteAnswer->Address, sizeof(gSiteAnswer->Address));
  // The outputs are filled in whatever the status, so a caller that ignores the status would find
  // a usable-looking answer.
  return gSiteAnswer->Status;
}
constexpr DownloadSiteProtocol ScriptedSite = {.Lookup = ScriptedLookup};

TEST(Kitloader, TakesTheNearestDownloadServerOnlyWhenItsAnswerCanBeTrusted) {
  // The lookup copies this value out byte by byte, so on a little-endian machine the low byte 0x0A
  // becomes the first part of the address.
  constexpr uint32_t Mirror = 0x6602000A;
  // The explicit lengths take in the terminator: 14 characters and one make 15, and 26 and one
  // make 27. The 128 letters have none. The warning case matters because EFI warnings lack the
  // error bit, so a check for errors alone would let it through.
  const SiteAnswer answers[] = {
      {"trusted", EFI_SUCCESS, Mirror, std::string("mirror.example", 15), true},
      {"warning", EFI_WARN_BUFFER_TOO_SMALL, Mirror, std::string("mirror.example", 15), false},
      {"no address", EFI_SUCCESS, 0, std::string("mirror.example", 15), false},
      {"host without an end", EFI_SUCCESS, Mirror, std::string(128, 'm'), false},
      {"host with a line end", EFI_SUCCESS, Mirror, std::string("mirror.example\r\nX-Extra: 1", 27), false},
  };
  for (const SiteAnswer& answer : answers) {
    SCOPED_TRACE(answer.Name);
    gSiteAnswer = &answer;
    Machine pc;
    Disk& stick = pc.AddDisk(UsbStick());
    // The board's own service is removed before the scripted one goes in, so that a lookup cannot
    // find the wrong one.
    pc.BeforeEntry([] {
      auto* board = LocateProtocol<DownloadSiteProtocol>();
      const auto handles = LocateHandles(DownloadSiteProtocol::Guid);
      ASSERT_TRUE(board != nullptr && handles && !handles->empty());
      ASSERT_EQ(UninstallProtocol(*board, (*handles)[0]), EFI_SUCCESS);
      ASSERT_TRUE(InstallProtocol(ScriptedSite));
    });
    UpdateSite site;
    pc.EnterSetup();
    site.Server.Plug();
    DownloadLan(pc);
    EXPECT_TRUE(Text(stick.Get(Package)) == site.Driver);
    // Checked both ways: a good answer must lead to the mirror, and a bad one must not cause even
    // a connection to it.
    EXPECT_EQ(std::ranges::count(site.Server.Addresses, Mirror) != 0, answer.Trusted);
    const auto mirrored = [](const std::string& request) { return request.contains("Host: mirror.example\r\n"); };
    EXPECT_EQ(std::ranges::any_of(site.Server.Requests, mirrored), answer.Trusted);
    for (const std::string& request : site.Server.Requests) EXPECT_FALSE(request.contains("X-Extra"));
  }
  gSiteAnswer = nullptr;
}

struct Fault {
  const char* Name;
  std::function<void(UpdateSite&, Disk&)> Make;
  // This also steers the test: codes 8 and 9 arise after the choice of system, the others before
  // it.
  std::u16string_view Message;
};

TEST(Kitloader, AServerThatFailsOrLiesGetsAnErrorAndLeavesNoFileThatPassesForWhole) {
  constexpr std::u16string_view Download = u"(Error code:8)";
  constexpr std::u16string_view SupportFile = u"(Error code:9)";
  // A byte every 14 s is never so late that a receive gives up on it, and 100,000 of them take sixteen days.
  const auto trickle = [](std::string path, size_t after) {
    // Both values are captured by copy because the returned function runs long after the call to
    // trickle has ended.
    return [path, after](UpdateSite& site, Disk&) {
      HttpAnswer& answer = site.Server.Paths[path];
      // This cuts the 200,000-byte package to half and pads the shorter support file and driver
      // list with spaces.
      answer.Body.resize(100'000, ' ');
      answer.TrickleAfter = after;
    };
  };
  const Fault faults[] = {
      {"missing package",
       [](UpdateSite& site, Disk&) { site.Server.Paths.erase("/downloadsite/lan/Lan%20Driver%2b1.zip"); }, Download},
      {"error page",
       [](UpdateSite& site, Disk&) { site.Server.Paths["/downloadsite/lan/Lan%20Driver%2b1.zip"].Status = "500 Oops"; },
       Download},
      {"cut connection",
       [](UpdateSite& site, Disk&) { site.Server.Paths["/downloadsite/lan/Lan%20Driver%2b1.zip"].CutAfter = 50'000; },
       Download},
      {"longer body than announced",
       [](UpdateSite& site, Disk&) {
         site.Server.Paths["/downloadsite/lan/Lan%20Driver%2b1.zip"].AnnouncedLength = 100'000;
       },
       Download},
      {"short body",
       [](UpdateSite& site, Disk&) {
         // One byte more than the body holds, so the smallest possible shortfall must be noticed.
         site.Server.Paths["/downloadsite/lan/Lan%20Driver%2b1.zip"].AnnouncedLength = 200'001;
       },
       Download},
      {"full disk", [](UpdateSite&, Disk& stick) { stick.Capacity = 100'000; }, Download},
      {"package that trickles", trickle("/downloadsite/lan/Lan%20Driver%2b1.zip", 200), Download},
      {"support file that trickles", trickle("/downloadsite/setup/tools/Setup.txt", 200), SupportFile},
      {"driver list that trickles", trickle(ModelQuery, 100), u"(Error code:3)"},
      {"line ends in a path",
       [](UpdateSite& site, Disk&) {
         // Sent as it stands, this path would end the request early and start a second one with a
         // host of its own.
         site.Server.Serve(ModelQuery,
                           "<Drivers><LAN><File OS=\"Windows 8\">/lan/x.zip HTTP/1.1\r\nHost: elsewhere\r\n\r\nGET /y"
                           "</File></LAN></Drivers>");
       },
       Download},
      {"path too long for a request",
       [](UpdateSite& site, Disk&) {
         // The check for "xxxx" below also rules out a request with a shortened path.
         site.Server.Serve(ModelQuery, "<Drivers><LAN><File OS=\"Windows 8\">/lan/" + std::string(400, 'x') +
                                           ".zip</File></LAN></Drivers>");
       },
       Download},
      {"support file escaping its folder",
       [](UpdateSite& site, Disk&) {
         // After the last slash the name is "..\Setup.txt", which would lead out of KelmarSupport
         // to the root of the stick; the check for \Setup.txt there catches it.
         site.Server.Serve("/downloadsite/setup/Browser.xml",
                           "<SupportModel><Item Model=\"FY-REF1\"><File Name=\"Setup_Exe\">/tools/..\\Setup.txt</File>"
                           "</Item></SupportModel>");
       },
       SupportFile},
      {"malformed driver list",
       [](UpdateSite& site, Disk&) {
         site.Server.Serve(ModelQuery, "<Drivers><LAN><File OS=\"Windows 8\">/lan/x.zip</LAN>");
       },
       u"(Error code:5)"},
      {"no answer to the model query", [](UpdateSite& site, Disk&) { site.Server.Paths.erase(ModelQuery); },
       u"(Error code:3)"},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.Name);
    Machine pc;
    Disk& stick = pc.AddDisk(UsbStick());
    UpdateSite site;
    fault.Make(site, stick);
    pc.EnterSetup();
    site.Server.Plug();
    pc.Open(u"Tools").Open(u"Drivers Online");
    double start = pc.Now();
    pc.Open(u"Download LAN Driver");
    // With codes 3 and 5 the driver list never became usable, so there is no system to pick and
    // the clock runs from opening the menu entry.
    if (fault.Message == Download || fault.Message == SupportFile) {
      pc.Pick(u"Windows 8");
      start = pc.Now();
      pc.Press(Key::Enter);
    }
    EXPECT_TRUE(pc.Shows(u"Kitloader") && pc.Shows(fault.Message));
    EXPECT_LT(pc.Now() - start, 60) << "no server holds the user for long";
    pc.Answer(u"Ok");
    for (const std::string& request : site.Server.Requests) {
      EXPECT_EQ(request.find("elsewhere"), std::string::npos);
      EXPECT_EQ(request.find("xxxx"), std::string::npos);
    }
    EXPECT_FALSE(stick.Has(Package));
    EXPECT_FALSE(stick.Has(u"\\Setup.txt"));
    // Support files are saved before the package, so a fault in the package may leave a complete
    // Setup.ini behind.
    if (fault.Message != Download) EXPECT_FALSE(stick.Has(SetupFile));
  }
}

TEST(Kitloader, EscEndsADownloadThatIsSlowButSteady) {
  Machine pc;
  Disk& stick = pc.AddDisk(UsbStick());
  UpdateSite site;
  // Never a stall, but the package would take the better part of an hour.
  HttpAnswer& package = site.Server.Paths["/downloadsite/lan/Lan%20Driver%2b1.zip"];
  package.Body = Bytes(3'000'000, 'b');
  package.TrickleAfter = 200;
  package.TrickleBytes = 10'000;
  package.TrickleSeconds = 5;
  pc.EnterSetup();
  site.Server.Plug();
  pc.Open(u"Tools").Open(u"Drivers Online").Open(u"Download LAN Driver").Pick(u"Windows 8");
  StartAndGiveUp(pc, u"LanDriver.zip", u"(Error code:8)");
  // The support file was already complete when Esc stopped the package, so it stays.
  EXPECT_TRUE(Text(stick.Get(SetupFile)) == site.Tool);
  EXPECT_FALSE(stick.Has(Package));
}

TEST(Kitloader, ASetWhoseServerTricklesEveryHeaderEndsOnEscOrOnItsOwn) {
  // Each file's size is asked for on its own, and a header that trickles costs the better part of a minute each time:
  // thirty of them would hold the user for twenty minutes.
  const auto trickling = [](UpdateSite& site) {
    std::string support = "<SupportModel><Item Model=\"FY-REF1\">";
    for (int file = 0; file < 30; ++file) {
      const std::string path = "/tools/part" + std::to_string(file) + ".txt";
      support += "<File Name=\"Config\">" + path + "</File>";
      // Ten bytes end inside the status line, so even a HEAD answer, which has no body, is slow.
      site.Server.Paths["/downloadsite/setup" + path] = {.Body = "part", .TrickleAfter = 10};
    }
    site.Server.Serve("/downloadsite/setup/Browser.xml", support + "</Item></SupportModel>");
  };
  for (const bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "left alone");
    Machine pc;
    Disk& stick = pc.AddDisk(UsbStick());
    UpdateSite site;
    trickling(site);
    pc.EnterSetup();
    site.Server.Plug();
    pc.Open(u"Tools").Open(u"Drivers Online").Open(u"Download LAN Driver").Pick(u"Windows 8");
    pc.Keyboard.Queue(Key::Enter);
    // Long enough for the download to be waiting on a slow header when Esc arrives.
    pc.RunFor(20);
    const double pressed = pc.Now();
    if (esc) pc.Press(Key::Esc);
    pc.Settle();
    // Giving up by hand is reported as a failed download, a stall as a failed support file.
    EXPECT_TRUE(pc.Shows(esc ? u"(Error code:8)" : u"(Error code:9)"));
    EXPECT_LT(pc.Now() - pressed, esc ? 60 : 120) << "Esc is answered between two requests, and a stall ends them";
    EXPECT_LE(site.Server.RequestsOf("HEAD").size(), 3U);
    EXPECT_FALSE(stick.Has(u"\\KelmarSupport\\part0.txt"));
  }
}

TEST(Kitloader, WithoutANetworkItSaysSo) {
  Machine pc;
  pc.AddDisk(UsbStick());
  // The error appears on opening the entry, before any list, and its code differs from the 3 of a
  // server that does not answer the query.
  pc.Without("Network").EnterSetup().Open(u"Tools").Open(u"Drivers Online").Open(u"Download LAN Driver");
  EXPECT_TRUE(pc.Shows(u"(Error code:2)"));
}

}  // namespace
}  // namespace foyer::test
