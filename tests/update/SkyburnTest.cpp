// The internet update against a scripted update server and its download servers: what it asks for, what it programs
// and keeps, and how it takes a server that fails or lies.
#include <functional>
#include <gmock/gmock.h>
#include <zlib.h>

#include "core/lib/Services.h"
#include "platform/protocols/BoardNetwork.h"
#include "reference/board/chips/Peripherals.h"
#include "tests/firmware/Machine.h"
#include "tests/support/Deflate.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/HttpServer.h"
#include "tests/support/Impatience.h"
#include "tools/flashimage/ImageBuilder.h"
#include "update/flash/FlashRequests.h"
#include "update/skyburn/FirmwareAnswer.h"

namespace foyer::test {
namespace {

constexpr char ModelQuery[] = "/support/Freshline.asp?Model=FY-REF1";
constexpr char ServerPath[] = "/bios/FY-REF1 P1.50.zip";
/// Where the download servers have the archive: the maker's at the bare path, the others under their prefix.
constexpr char ArchivePath[] = "/bios/FY-REF1%20P1.50.zip";
constexpr char SiteArchivePath[] = "/downloadsite/bios/FY-REF1%20P1.50.zip";
constexpr char16_t KeptImage[] = u"\\R5308.ROM";

void Put16(std::string& out, uint16_t value) { out.append({static_cast<char>(value), static_cast<char>(value >> 8)}); }
void Put32(std::string& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value));
  Put16(out, static_cast<uint16_t>(value >> 16));
}

/// An archive as a zip tool writes it: one deflated member behind its local header, with an extra field, then the
/// central directory and its end record.
std::string Zip(const std::string& name, const Bytes& contents) {
  const std::vector<uint8_t> packed = Deflate(contents);
  const auto crc = static_cast<uint32_t>(crc32(0, contents.data(), static_cast<uInt>(contents.size())));
  const std::string extra("UT\x05\x00\x03\x10\x32\x54\x67", 9);
  const auto fields = [&](std::string& out) {
    Put16(out, 20);
    Put16(out, 0);
    Put16(out, 8);
    Put32(out, 0x5A6B0000);
    Put32(out, crc);
    Put32(out, static_cast<uint32_t>(packed.size()));
    Put32(out, static_cast<uint32_t>(contents.size()));
    Put16(out, static_cast<uint16_t>(name.size()));
    Put16(out, static_cast<uint16_t>(extra.size()));
  };
  std::string zip = "PK\x03\x04";
  fields(zip);
  zip += name + extra;
  zip.append(packed.begin(), packed.end());
  const size_t central = zip.size();
  zip += "PK\x01\x02";
  Put16(zip, 0x031E);
  fields(zip);
  Put16(zip, 0);
  Put16(zip, 0);
  Put16(zip, 0);
  Put32(zip, 0x81A40000);
  Put32(zip, 0);
  zip += name + extra;
  const size_t directory = zip.size() - central;
  zip += "PK\x05\x06";
  Put32(zip, 0);
  Put16(zip, 1);
  Put16(zip, 1);
  Put32(zip, static_cast<uint32_t>(directory));
  Put32(zip, static_cast<uint32_t>(central));
  Put16(zip, 0);
  return zip;
}

Bytes ImageOf(uint8_t major, uint8_t minor, char suffix = 0) {
  return tools::MakeFirmwareImage(
      {.Major = major, .Minor = minor, .Suffix = suffix, .Filler = "image " + std::to_string(major * 100 + minor)});
}

std::string Answer(std::string_view path = ServerPath) {
  return "<?xml version=\"1.0\"?><Firmware Model=\"FY-REF1\">"
         "<Bios Version=\"P1.45\" Type=\"China\"><File OS=\"BIOS\">/bios/cn.zip</File></Bios>"
         "<Bios Version=\"P1.50\" Type=\"Normal\"><Description>Improves memory compatibility.</Description>"
         "<File OS=\"BIOS\">" +
         std::string(path) + "</File></Bios></Firmware>";
}

/// Starts the update from its page. It drops a key that comes within its first 0.3 s, so the next one waits.
Machine& UpdateNow(Machine& pc) { return pc.Open(u"Update Firmware Now").Wait(0.5); }

/// The update server, which names the board's latest firmware, and the download servers, which hold its archive.
struct UpdateSite {
  HttpServer Server;
  Bytes Image = ImageOf(1, 50);

  UpdateSite() {
    Server.Serve(ModelQuery, Answer());
    Server.Serve(ArchivePath, Zip("R5308.ROM", Image));
    Server.Serve(SiteArchivePath, Zip("R5308.ROM", Image));
  }
};

class Skyburn : public testing::Test {
 protected:
  Skyburn() {
    running_ = ImageOf(1, 4, 'a');
    pc.Chipset.FlashChip(0) = running_;
  }

  /// From setup's Tools tab, with the download server chosen first when one is named.
  Machine& StartUpdate(std::u16string_view server = {}) {
    pc.EnterSetup();
    site.Server.Plug();
    pc.Open(u"Tools").Open(u"Update Firmware Online");
    if (!server.empty()) pc.Choose(u"Download Server", server);
    return UpdateNow(pc);
  }

  void SetManagementEngineState(uint32_t state) {
    pc.BeforeEntry([state] { reference::Peripherals().MeInterfaceStatus = state << 16; });
  }

  bool ChipUntouched() { return pc.Chipset.FlashChip(0) == running_; }
  bool HasRequest(std::u16string_view name) const { return pc.Nvram.Has(name, FlashUpdateVariableGuid); }

  Machine pc;
  UpdateSite site;
  Bytes running_;
};

TEST_F(Skyburn, ProgramsTheLatestFirmwareAndKeepsACopyOnTheStick) {
  Disk& stick = pc.AddDisk(UsbStick());
  // An older, longer file of the same name must not keep its tail.
  stick.Put(KeptImage, Bytes(0x1000000 + 5000, 0x5A));
  StartUpdate(u"Web Server");
  EXPECT_TRUE(pc.Shows(u"Firmware version 1.50"));
  EXPECT_TRUE(pc.Shows(u"Improves memory compatibility."));
  pc.Answer(u"Update");
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == site.Image);
  EXPECT_TRUE(stick.Get(KeptImage) == site.Image);
  EXPECT_EQ(pc.Nvram.Get(u"NetConfigData").at(offsetof(NetConfigData, ServerChoice)), 2);

  ASSERT_EQ(site.Server.Requests.size(), 3u);
  EXPECT_EQ(site.Server.Requests[0],
            "GET /support/Freshline.asp?Model=FY-REF1 HTTP/1.1\r\nHost:support.board.example\r\n"
            "Connection:Keep-Alive\r\n\r\n");
  EXPECT_EQ(site.Server.Requests[1], std::string("HEAD ") + SiteArchivePath +
                                         " HTTP/1.1\r\nHost:www.board.example\r\nConnection:Keep-Alive\r\n\r\n");
  EXPECT_EQ(site.Server.Requests[2], std::string("GET ") + SiteArchivePath +
                                         " HTTP/1.1\r\nHost:www.board.example\r\nConnection:Keep-Alive\r\n\r\n");
  // The web server is the update server's own address; HEAD and GET share one connection.
  EXPECT_THAT(site.Server.Addresses, testing::ElementsAre(0x6402000Au, 0x6402000Au));
}

TEST_F(Skyburn, AMemberThatPromisesMoreThanItHoldsGivesWhatItHolds) {
  // Some archivers write a rounded-up size: the image is what the data unpacks to.
  std::string& zip = site.Server.Paths[SiteArchivePath].Body;
  zip[24] = static_cast<char>(zip[24] + 1);
  StartUpdate(u"Web Server").Answer(u"Update");
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == site.Image);
}

TEST(SkyburnServers, EachChoiceAsksItsOwnHostForItsPath) {
  struct Choice {
    std::u16string_view Name;
    uint8_t Value;
    std::string Host;
    std::string Path;
    uint32_t Address;
  };
  const Choice choices[] = {
      {u"Maker's Server", 0, "files.board.example", ArchivePath, 0x6602000A},
      {u"Backup Server", 1, "download.board.example", SiteArchivePath, 0x6502000A},
      {u"Web Server", 2, "www.board.example", SiteArchivePath, 0x6402000A},
      {u"China Server", 3, "cn.board.example", SiteArchivePath, 0x6702000A},
      {u"Nearest Server", 4, "download.board.example", SiteArchivePath, 0x6502000A},
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.Value);
    Machine pc;
    UpdateSite site;
    // Nothing is served there, so the run ends with its message once it has asked.
    site.Server.Paths.clear();
    site.Server.Serve(ModelQuery, Answer());
    // Once the new machine has its settings, the network's are set as an older setup left them.
    pc.PowerOn().PowerOff();
    Bytes config = pc.Nvram.Get(u"NetConfigData");
    ASSERT_EQ(config.size(), 106u);
    config[105] = choice.Value;
    pc.Nvram.Set(u"NetConfigData", BoardVariableGuid, config);
    pc.EnterSetup();
    site.Server.Plug();
    pc.Open(u"Tools").Open(u"Update Firmware Online");
    EXPECT_TRUE(pc.ShowsValue(u"Download Server", choice.Name));
    UpdateNow(pc).Answer(u"Update");
    EXPECT_TRUE(pc.Shows(u"Download incomplete"));
    EXPECT_THAT(site.Server.RequestsOf("GET"), testing::Contains("GET " + choice.Path + " HTTP/1.1\r\nHost:" +
                                                                 choice.Host + "\r\nConnection:Keep-Alive\r\n\r\n"));
    EXPECT_THAT(site.Server.RequestsOf("HEAD"),
                testing::ElementsAre("HEAD " + choice.Path + " HTTP/1.1\r\nHost:" + choice.Host +
                                     "\r\nConnection:Keep-Alive\r\n\r\n"));
    EXPECT_EQ(site.Server.Addresses.back(), choice.Address);
    EXPECT_EQ(pc.Nvram.Get(u"NetConfigData"), config);
  }
}

TEST_F(Skyburn, DecliningTheOfferEndsWithoutAWord) {
  StartUpdate();
  pc.Answer(u"Cancel");
  EXPECT_FALSE(pc.Shows(u"Skyburn"));
  EXPECT_TRUE(ChipUntouched());
  EXPECT_EQ(site.Server.Requests.size(), 1u);
}

TEST_F(Skyburn, WithTheManagementEngineBusyTheNextBootProgramsTheImageFromTheStick) {
  SetManagementEngineState(3);
  StartUpdate().Answer(u"Update");
  EXPECT_TRUE(pc.Shows(u"Please Insert a USB Storage Device"));
  Disk& stick = pc.AddDisk(UsbStick());
  pc.Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"After Pressing <Enter>, the system will automatically reboot."));
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(ChipUntouched());
  EXPECT_TRUE(stick.Get(KeptImage) == site.Image);
  const std::u16string path = KeptImage;
  EXPECT_EQ(pc.Nvram.Get(u"SelRomFile", FlashUpdateVariableGuid),
            Bytes(reinterpret_cast<const uint8_t*>(path.data()), reinterpret_cast<const uint8_t*>(path.data()) + 20));
  EXPECT_EQ(pc.Nvram.Get(u"MeReFlash", FlashUpdateVariableGuid), Bytes{1});

  pc.PowerOn();
  EXPECT_TRUE(pc.Shows(u"Programming success, press Enter to reboot system"));
  pc.Press(Key::Enter);
  ASSERT_TRUE(pc.WasReset());
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == site.Image);
}

TEST(SkyburnRebootPath, ProgramsNothingWhenItCannotBePrepared) {
  const Bytes running = ImageOf(1, 4, 'a');
  const std::function<void(Machine&, Disk*&)> faults[] = {
      // The user gives up waiting for a disk.
      [](Machine& pc, Disk*&) { pc.Press(Key::Esc); },
      // The disk is too small for the image.
      [](Machine& pc, Disk*& stick) {
        stick = &pc.AddDisk(UsbStick());
        stick->Capacity = 0x800000;
        pc.Press(Key::Enter);
        EXPECT_TRUE(pc.Shows(u"Save File Error!"));
        pc.Press(Key::Enter);
        EXPECT_FALSE(stick->Has(KeptImage));
      },
      // The request for the next boot cannot be stored.
      [](Machine& pc, Disk*& stick) {
        pc.Nvram.RefusedWrites[u"MeReFlash"] = EFI_DEVICE_ERROR;
        stick = &pc.AddDisk(UsbStick());
        pc.Press(Key::Enter);
        EXPECT_TRUE(pc.Shows(u"Save File Error!"));
        pc.Press(Key::Enter);
      },
  };
  for (size_t n = 0; n < std::size(faults); ++n) {
    SCOPED_TRACE(n);
    Machine pc;
    UpdateSite site;
    pc.Chipset.FlashChip(0) = running;
    pc.BeforeEntry([] { reference::Peripherals().MeInterfaceStatus = 0x00030000; });
    pc.EnterSetup();
    site.Server.Plug();
    UpdateNow(pc.Open(u"Tools").Open(u"Update Firmware Online")).Answer(u"Update");
    EXPECT_TRUE(pc.Shows(u"Please Insert a USB Storage Device"));
    Disk* stick = nullptr;
    faults[n](pc, stick);
    EXPECT_FALSE(pc.WasReset());
    EXPECT_EQ(pc.PageTitle(), u"Update Firmware Online");
    EXPECT_TRUE(pc.Chipset.FlashChip(0) == running);
    EXPECT_FALSE(pc.Nvram.Has(u"SelRomFile", FlashUpdateVariableGuid));
    EXPECT_FALSE(pc.Nvram.Has(u"MeReFlash", FlashUpdateVariableGuid));
  }
}

struct Fault {
  const char* Name;
  std::function<void(UpdateSite&)> Make;
  std::u16string_view Message;
  /// The fault shows before the offer does.
  bool BeforeOffer = false;
};

TEST(SkyburnFaults, AServerThatFailsOrLiesGetsItsMessageAndNothingIsProgrammed) {
  const Bytes running = ImageOf(1, 4, 'a');
  constexpr std::u16string_view Incomplete = u"Download incomplete";
  constexpr std::u16string_view NoUpdate = u"No firmware update available now.";
  const auto answerWith = [](std::string answer) {
    return [answer](UpdateSite& site) { site.Server.Serve(ModelQuery, answer); };
  };
  // A byte every 14 s is never so late that a receive gives up on it, and 100,000 of them take sixteen days.
  const auto trickle = [](std::string path, size_t after) {
    return [path, after](UpdateSite& site) {
      HttpAnswer& answer = site.Server.Paths[path];
      answer.Body.resize(100'000, ' ');
      answer.TrickleAfter = after;
    };
  };
  const Fault faults[] = {
      {"no archive", [](UpdateSite& site) { site.Server.Paths.erase(ArchivePath); }, Incomplete},
      {"error page", [](UpdateSite& site) { site.Server.Paths[ArchivePath].Status = "500 Oops"; }, Incomplete},
      {"cut connection", [](UpdateSite& site) { site.Server.Paths[ArchivePath].CutAfter = 2000; }, Incomplete},
      {"short body",
       [](UpdateSite& site) {
         HttpAnswer& archive = site.Server.Paths[ArchivePath];
         archive.AnnouncedLength = static_cast<long long>(archive.Body.size()) + 1;
       },
       Incomplete},
      {"wrong length",
       [](UpdateSite& site) {
         HttpAnswer& archive = site.Server.Paths[ArchivePath];
         archive.AnnouncedLength = static_cast<long long>(archive.Body.size()) - 100;
       },
       Incomplete},
      {"member larger than the archive",
       [](UpdateSite& site) {
         std::string& zip = site.Server.Paths[ArchivePath].Body;
         zip[20] = static_cast<char>(0x7F);
       },
       Incomplete},
      {"not a zip", [](UpdateSite& site) { site.Server.Serve(ArchivePath, std::string(300'000, 'x')); }, Incomplete},
      {"archive that trickles", trickle(ArchivePath, 200), Incomplete},
      {"archive whose header trickles", trickle(ArchivePath, 10), Incomplete},
      {"another board's image",
       [](UpdateSite& site) {
         Bytes other = tools::MakeFirmwareImage({.Identity = "FY-OTHER", .Major = 1, .Minor = 50});
         site.Server.Serve(ArchivePath, Zip("R5308.ROM", other));
       },
       Incomplete},
      {"no answer to the model query", [](UpdateSite& site) { site.Server.Paths.erase(ModelQuery); }, NoUpdate, true},
      {"query cut short", [](UpdateSite& site) { site.Server.Paths[ModelQuery].CutAfter = 150; }, NoUpdate, true},
      {"query that trickles", trickle(ModelQuery, 100), NoUpdate, true},
      {"no firmware named", answerWith("<Firmware></Firmware>"), u"Your firmware version is up to date.", true},
      {"malformed answer", answerWith("<Firmware><Bios Version=\"P1.50\" Type=\"Normal\"><File OS=\"BIOS\">/bios/x"),
       u"Your firmware version is up to date.", true},
      {"no description",
       answerWith("<Bios Version=\"1.50\" Type=\"Normal\"><File OS=\"BIOS\">/bios/x.zip</File></Bios>"), NoUpdate,
       true},
      {"version without a point",
       answerWith("<Bios Version=\"P150\" Type=\"Normal\"><Description>x</Description>"
                  "<File OS=\"BIOS\">/bios/x.zip</File></Bios>"),
       NoUpdate, true},
      {"path that ends the request line",
       answerWith("<Bios Version=\"1.50\" Type=\"Normal\"><Description>x</Description>"
                  "<File OS=\"BIOS\">/bios/x.zip HTTP/1.1\r\nHost: evil\r\n\r\nGET /x</File></Bios>"),
       NoUpdate, true},
      {"path too long for its buffer",
       answerWith("<Bios Version=\"1.50\" Type=\"Normal\"><Description>x</Description><File OS=\"BIOS\">/" +
                  std::string(300, 'a') + "</File></Bios>"),
       NoUpdate, true},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.Name);
    Machine pc;
    Disk& stick = pc.AddDisk(UsbStick());
    UpdateSite site;
    pc.Chipset.FlashChip(0) = running;
    fault.Make(site);
    pc.EnterSetup();
    site.Server.Plug();
    const size_t configWrites = pc.Nvram.WritesTo(u"NetConfigData");
    pc.Open(u"Tools").Open(u"Update Firmware Online");
    const double start = pc.Now();
    UpdateNow(pc);
    if (!fault.BeforeOffer) pc.Answer(u"Update");
    EXPECT_TRUE(pc.Shows(u"Skyburn") && pc.Shows(fault.Message));
    EXPECT_LT(pc.Now() - start, 60) << "no server holds the user for long";
    pc.Answer(u"Ok");
    EXPECT_FALSE(pc.WasReset());
    EXPECT_TRUE(pc.Chipset.FlashChip(0) == running);
    EXPECT_EQ(pc.Nvram.WritesTo(u"NetConfigData"), configWrites);
    EXPECT_FALSE(stick.Has(KeptImage));
    for (const std::string& request : site.Server.Requests) EXPECT_EQ(request.find("evil"), std::string::npos);
  }
}

TEST_F(Skyburn, EscEndsADownloadThatIsSlowButSteady) {
  // Never a stall, but the archive would take the better part of an hour.
  HttpAnswer& archive = site.Server.Paths[ArchivePath];
  archive.Body = std::string(3'000'000, 'x');
  archive.TrickleAfter = 200;
  archive.TrickleBytes = 10'000;
  archive.TrickleSeconds = 5;
  StartUpdate();
  ASSERT_TRUE(pc.Shows(u"Firmware version 1.50"));
  // From Cancel to Update.
  StartAndGiveUp(pc.Press(Key::Left), u"Downloading firmware...", u"Download incomplete");
  pc.Answer(u"Ok");
  EXPECT_TRUE(ChipUntouched());
}

TEST_F(Skyburn, WithoutANetworkItSaysSo) {
  pc.Without("Network");
  StartUpdate();
  EXPECT_TRUE(pc.Shows(u"Internet connection error!"));
}

TEST_F(Skyburn, WithoutAConnectionToTheUpdateServerItSaysSo) {
  pc.EnterSetup();
  // Nothing answers at the update server's address.
  reference::UseNetworkTransport({.Connect = [](void*, uint32_t, uint16_t) { return EFI_NO_RESPONSE; },
                                  .Send = nullptr,
                                  .Receive = nullptr,
                                  .Close = [](void*) {},
                                  .Context = nullptr});
  UpdateNow(pc.Open(u"Tools").Open(u"Update Firmware Online"));
  EXPECT_TRUE(pc.Shows(u"Cannot connect to internet, please check your network settings."));
  EXPECT_TRUE(ChipUntouched());
}

/// A network service that fails to start or to open a connection, and counts what is given back.
struct FailingNetwork {
  static inline bool OpenFails = false;
  static inline int Shutdowns = 0, Releases = 0;
  static inline int Service = 0, Connection = 0;

  static constexpr BoardNetworkProtocol Protocol = {
      .Init =
          [](void** handle) {
            *handle = &Service;
            return OpenFails ? EFI_SUCCESS : EFI_NOT_READY;
          },
      .Shutdown =
          [](void*) {
            ++Shutdowns;
            return EFI_SUCCESS;
          },
      .Open =
          [](void*, void** connection) {
            *connection = &Connection;
            return EFI_DEVICE_ERROR;
          },
      .Release =
          [](void*, void*) {
            ++Releases;
            return EFI_SUCCESS;
          },
  };
};

TEST_F(Skyburn, GivesBackOnlyWhatTheNetworkServiceGaveIt) {
  pc.Without("Network").BeforeEntry([] { ASSERT_EQ(InstallProtocol(FailingNetwork::Protocol).Status(), EFI_SUCCESS); });
  for (const bool openFails : {false, true}) {
    SCOPED_TRACE(openFails);
    FailingNetwork::OpenFails = openFails;
    FailingNetwork::Shutdowns = FailingNetwork::Releases = 0;
    StartUpdate();
    EXPECT_TRUE(pc.Shows(u"Cannot connect to internet, please check your network settings."));
    pc.Answer(u"Ok");
    EXPECT_EQ(FailingNetwork::Shutdowns, openFails ? 1 : 0);
    EXPECT_EQ(FailingNetwork::Releases, 0);
  }
}

TEST(SkyburnAnswers, TheFirstNormalBiosNamesTheFirmware) {
  struct Case {
    const char* Name;
    std::string Answer;
    EFI_STATUS Status;
    std::string Version;
    std::string Path;
  };
  const Case cases[] = {
      {"china first", Answer(), EFI_SUCCESS, "1.50", ServerPath},
      {"case of the markers",
       "<BIOS VERSION=\"1.60\" TYPE=\"normal\"><file os=\"BIOS\" size=\"9\">/b.zip</FILE></BIOS>", EFI_SUCCESS, "1.60",
       "/b.zip"},
      {"letter dropped once", "<Bios Version=\"PX1.40\" Type=\"Normal\"><File OS=\"BIOS\">/p</File>", EFI_SUCCESS,
       "X1.40", "/p"},
      {"only china", "<Bios Version=\"1.40\" Type=\"China\"><File OS=\"BIOS\">/p</File>", EFI_UNSUPPORTED, "", ""},
      {"no bios marker", "<File OS=\"BIOS\">/p</File>", EFI_UNSUPPORTED, "", ""},
      {"no path", "<Bios Version=\"1.40\" Type=\"Normal\"><File OS=\"BIOS\"></File>", EFI_UNSUPPORTED, "", ""},
      {"no file element", "<Bios Version=\"1.40\" Type=\"Normal\">", EFI_UNSUPPORTED, "", ""},
      {"unclosed version", "<Bios Version=\"1.40", EFI_UNSUPPORTED, "", ""},
      {"version too long", "<Bios Version=\"" + std::string(48, '1') + "\" Type=\"Normal\"><File OS=\"BIOS\">/p</File>",
       EFI_BAD_BUFFER_SIZE, "", ""},
      {"longest version and path",
       "<Bios Version=\"" + std::string(47, '1') + "\" Type=\"Normal\"><File OS=\"BIOS\">/" + std::string(254, 'p') +
           "</File>",
       EFI_SUCCESS, std::string(47, '1'), "/" + std::string(254, 'p')},
      {"line feed in the path", "<Bios Version=\"1.4\" Type=\"Normal\"><File OS=\"BIOS\">/p\nq</File>",
       EFI_INVALID_PARAMETER, "", ""},
      {"carriage return in the path", "<Bios Version=\"1.4\" Type=\"Normal\"><File OS=\"BIOS\">/p\rq</File>",
       EFI_INVALID_PARAMETER, "", ""},
      {"path that climbs", "<Bios Version=\"1.4\" Type=\"Normal\"><File OS=\"BIOS\">/bios/../admin/x.zip</File>",
       EFI_INVALID_PARAMETER, "", ""},
      {"backslash alone", "<Bios Version=\"1.4\" Type=\"Normal\"><File OS=\"BIOS\">/bios\\x.zip</File>",
       EFI_INVALID_PARAMETER, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FirmwareOffer offer;
    EXPECT_EQ(ParseFirmwareAnswer(c.Answer, FirmwareLine::Normal, offer), c.Status);
    if (c.Status != EFI_SUCCESS) continue;
    EXPECT_EQ(std::string(offer.Version.data()), c.Version);
    EXPECT_EQ(std::string(offer.Path.data()), c.Path);
  }
  FirmwareOffer china;
  ASSERT_EQ(ParseFirmwareAnswer(Answer(), FirmwareLine::China, china), EFI_SUCCESS);
  EXPECT_EQ(std::string(china.Path.data()), "/bios/cn.zip");

  EXPECT_EQ(*ParseXmlDescription("<a><description>Fixes.</description>"), "Fixes.");
  EXPECT_EQ(ParseXmlDescription("<a>no description</a>").Status(), EFI_UNSUPPORTED);
}

TEST(SkyburnArchives, TheFirstMembersDataMustLieInsideTheArchive) {
  const Bytes contents(5000, 0x42);
  const std::string zip = Zip("R5308.ROM", contents);
  const ByteSpan archive(reinterpret_cast<const uint8_t*>(zip.data()), zip.size());
  const auto member = ReadZipMember(archive);
  ASSERT_TRUE(member);
  EXPECT_EQ(member->UncompressedSize, 5000u);
  EXPECT_EQ(member->Data.data() - archive.data(), 30 + 9 + 9);
  EXPECT_EQ(member->Data.size(), Deflate(contents).size());

  EXPECT_FALSE(ReadZipMember(archive.first(29)));
  EXPECT_FALSE(ReadZipMember(archive.first(30 + 9 + 9 + member->Data.size() - 1)));
  std::string longName = zip;
  longName[26] = static_cast<char>(0xFF);
  longName[27] = static_cast<char>(0xFF);
  EXPECT_FALSE(ReadZipMember({reinterpret_cast<const uint8_t*>(longName.data()), longName.size()}));
}

/// With the management engine busy, the download is kept on a stick and the next boot programs it. Whatever fails on
/// the way, a request names a whole image on the stick, nothing is programmed before the reset, and the chip ends with
/// the old image or the new one.
size_t UpdateThroughAStick(Faulty kind, std::optional<FaultPlan> plan) {
  Machine pc;
  const Bytes running = ImageOf(1, 4, 'a');
  pc.Chipset.FlashChip(0) = running;
  pc.BeforeEntry([] { reference::Peripherals().MeInterfaceStatus = 3 << 16; });
  UpdateSite site;
  Disk& stick = pc.AddDisk(UsbStick());
  pc.EnterSetup();
  site.Server.Plug();
  pc.Open(u"Tools").Open(u"Update Firmware Online");

  test::Fault& fault = FaultOf(pc, kind, &stick);
  if (plan) {
    plan->ApplyTo(fault);
  } else {
    fault.Never();
  }
  {
    // Without memory the row may not be drawn to be found: that is no fault of the driver's.
    const QuietSteps quiet;
    UpdateNow(pc);
  }
  AnswerIfAsked(pc, u"Update");
  // The notice before the reset; a stick that could not be found is asked for once more.
  for (int step = 0; step < 3 && pc.IsIdle(); ++step) {
    if (!pc.Shows(u"After Pressing <Enter>, the system will automatically reboot.") &&
        !pc.Shows(u"Please Insert a USB Storage Device"))
      break;
    pc.Press(Key::Enter);
  }
  const size_t counted = fault.Counted();
  fault.Never();
  ExpectStillAnswers(pc);
  EXPECT_TRUE(pc.Chipset.FlashChip(0) == running) << "programmed before the reset";
  if (pc.Nvram.Has(u"MeReFlash", FlashUpdateVariableGuid))
    EXPECT_TRUE(stick.Get(KeptImage) == site.Image) << "a request names a whole image";
  if (!plan) EXPECT_TRUE(pc.WasReset());

  pc.PowerOn();
  if (pc.IsIdle() && pc.Shows(u"Programming success, press Enter to reboot system")) pc.Press(Key::Enter);
  const Bytes& chip = pc.Chipset.FlashChip(0);
  EXPECT_TRUE(chip == running || chip == site.Image) << "the chip holds one whole image";
  if (!plan) EXPECT_TRUE(chip == site.Image);
  return counted;
}

TEST(FaultSweep, TheInternetUpdateThroughAStickSurvivesEveryFailure) {
  constexpr size_t Budget = 4;
  Sweep("allocations", [](auto plan) { return UpdateThroughAStick(Faulty::Allocations, plan); }, Budget);
  Sweep("variable writes", [](auto plan) { return UpdateThroughAStick(Faulty::VariableWrites, plan); }, Budget);
  Sweep("file writes", [](auto plan) { return UpdateThroughAStick(Faulty::FileWrites, plan); }, Budget);
}

}  // namespace
}  // namespace foyer::test
