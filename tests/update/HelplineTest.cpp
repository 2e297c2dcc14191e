// The Helpline support request: the page on the Tools tab, its checks, the contact fields it keeps, the file it
// attaches, and the mail that the board's transport keeps on the stick.
#include <gmock/gmock.h>

#include "core/lib/Memory.h"
#include "core/lib/Services.h"
#include "graphics/Color.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BoardIdentity.h"
#include "platform/protocols/Boardscope.h"
#include "platform/protocols/RequestMail.h"
#include "tests/firmware/Machine.h"
#include "tests/support/Impatience.h"
#include "tests/support/ScreenText.h"

namespace foyer::test {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

Bytes Text(std::string_view text) { return {text.begin(), text.end()}; }

std::string DecodeBase64(std::string_view text) {
  static constexpr std::string_view Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const size_t value = Digits.find(c);
    if (value == std::string_view::npos) continue;
    bits = bits << 6 | static_cast<uint32_t>(value);
    if ((count += 6) >= 8) {
      count -= 8;
      out += static_cast<char>(bits >> count & 0xFF);
    }
  }
  return out;
}

/// A mail as the transport wrote it: its headers, and each part's decoded contents.
struct Mail {
  std::string Subject;
  std::string From;
  std::vector<std::string> Parts;
  std::vector<std::string> PartHeads;
};

Mail ReadMail(const Bytes& file) {
  const std::string text(file.begin(), file.end());
  Mail mail;
  const auto header = [&](std::string_view name) {
    const size_t at = text.find(std::string(name) + ": ");
    return at == std::string::npos ? ""
                                   : text.substr(at + name.size() + 2, text.find("\r\n", at) - at - name.size() - 2);
  };
  mail.Subject = header("Subject");
  mail.From = header("From");
  for (size_t at = text.find("--helpline-part\r\n"); at != std::string::npos;) {
    const size_t head = at + 17;
    const size_t body = text.find("\r\n\r\n", head) + 4;
    const size_t next = text.find("\r\n--helpline-part", body);
    mail.PartHeads.push_back(text.substr(head, body - head));
    mail.Parts.push_back(DecodeBase64(text.substr(body, next - body)));
    at = text.find("--helpline-part\r\n", next);
  }
  return mail;
}

/// The board overview's findings, as the overview would give them.
CHAR16* FakeConfigurationText(CHAR16** text) {
  static constexpr char16_t Findings[] = u"System Configuration:\nCPU : Test Processor\nDIMM A1 : 8GB\n";
  *text = static_cast<CHAR16*>(AllocateZeroPool(sizeof(Findings)));
  std::copy(std::begin(Findings), std::end(Findings), *text);
  return *text;
}
constinit BoardscopeProtocol FakeBoardscope = {nullptr, FakeConfigurationText};

class Helpline : public testing::Test {
 protected:
  Helpline() : stick(pc.AddDisk(UsbStick())) {
    pc.AfterEntry([] { static_cast<void>(InstallProtocol(FakeBoardscope)); });
  }

  Machine& OpenPage() { return pc.EnterSetup().Open(u"Tools").Open(u"UEFI Helpline"); }
  /// Once more from the Tools tab, after the page has closed.
  Machine& Reopen() { return pc.Open(u"UEFI Helpline"); }

  /// The seven fields in Tab order, then the description, which takes line breaks.
  Machine& FillIn(std::u16string_view subject = u"No picture") {
    pc.Type(u"Ada Lovelace").Press(Key::Tab).Type(u"+44 20 7946").Press(Key::Tab).Type(u"UK").Press(Key::Tab);
    pc.Type(u"ada@example.org").Press(Key::Tab).Type(u"SN-1815").Press(Key::Tab).Type(u"Linux").Press(Key::Tab);
    pc.Type(subject).Press(Key::Tab).Press(Key::Tab).Press(Key::Tab);
    return pc.Type(u"Black screen").Press(Key::Enter).Type(u"after the logo.");
  }

  /// From the description, Tab reaches Submit.
  Machine& Submit() { return pc.Press(Key::Tab).Press(Key::Enter); }

  std::optional<Mail> SentMail(int number = 1) const {
    const std::u16string path = u"HELPLINE/MAIL000" + std::u16string(1, static_cast<char16_t>(u'0' + number)) + u".EML";
    if (!stick.Has(path)) return std::nullopt;
    return ReadMail(stick.Get(path));
  }

  /// The six slots of `RequestMailItemData`.
  std::vector<std::u16string> StoredSlots() const {
    const Bytes stored = pc.Nvram.Get(u"RequestMailItemData", BoardVariableGuid);
    std::vector<std::u16string> slots;
    for (size_t slot = 0; slot < 6 && stored.size() == 384; ++slot) {
      std::u16string text;
      for (size_t i = 0; i < 32 && stored[slot * 64 + 2 * i] != 0; ++i) {
        text += static_cast<char16_t>(stored[slot * 64 + 2 * i] | stored[slot * 64 + 2 * i + 1] << 8);
      }
      slots.push_back(text);
    }
    return slots;
  }

  Machine pc;
  Disk& stick;
};

TEST_F(Helpline, ARequestIsMailedWithItsFileAndTheExactTexts) {
  stick.Put(u"SHOT.BMP", Text("picture of the fault"));
  OpenPage();
  EXPECT_TRUE(pc.Shows(u"Please select one that best describes your issue."));
  FillIn(u"Kein Bild \u00fcberall");
  // Round to the issue selector, past Submit, Cancel, the fields and Attach. Down there chooses the first issue,
  // past the header.
  pc.Press(Key::Tab, 11).Press(Key::Down);
  EXPECT_TRUE(pc.Shows(u"MAC address invalid in both CMOS and Flash."));
  // Round to Attach: the dialog, its disk list, the stick, and its first file.
  pc.Press(Key::Tab, 11).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);

  // Remove, the selector, the description, Submit.
  pc.Press(Key::Tab, 4).Press(Key::Enter);
  ASSERT_TRUE(pc.Shows(u"Please enter your email address again"));
  pc.Type(u"ada@example.org").Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Your request has been submitted"));
  pc.Answer(u"Ok");

  const auto mail = SentMail();
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->Subject, "$FY-REF1$ Kein Bild ?berall");
  EXPECT_EQ(mail->From, "ada@example.org");
  ASSERT_EQ(mail->Parts.size(), 2U);
  EXPECT_THAT(mail->Parts[0], StartsWith("Name:Ada Lovelace\nPhone:+44 20 7946\nCountry:UK\nEmail:ada@example.org\n"
                                         "S/N:SN-1815\nOS:Linux\nSubject:Kein Bild ?berall\n"
                                         "Issue Item :MAC address invalid in both CMOS and Flash.\n"
                                         "Problem Description:\nBlack screen\r\nafter the logo.\n"
                                         "------------------------------\n"));
  EXPECT_THAT(mail->Parts[0],
              HasSubstr("\n\nSystem Configuration:\nCPU : Test Processor\nDIMM A1 : 8GB\n\n"
                        "Hardware Monitor:\nM/B Temperature31 ?C\nCPU Temperature38 ?C\nCPU Fan 1 Speed1120 RPM\n"
                        "Chassis Fan 1 Speed780 RPM\nCPU Input Voltage1.056 V\nDRAM Voltage1.200 V\n"
                        "+ 12.00V12.096 V\n\n"));
  EXPECT_THAT(mail->Parts[0], HasSubstr("========================================\nBIOS Setup Item:\n"
                                        "========================================\n"));
  EXPECT_EQ(mail->Parts[1], "picture of the fault");
  EXPECT_THAT(mail->PartHeads[1], HasSubstr("filename=\"SHOT.BMP\""));
  EXPECT_EQ(StoredSlots(),
            (std::vector<std::u16string>{u"ada@example.org", u"", u"Ada Lovelace", u"+44 20 7946", u"UK", u"SN-1815"}));
}

TEST_F(Helpline, SendsNothingUntilTheFormIsCompleteAndTheAddressIsConfirmed) {
  OpenPage();
  FillIn();
  // Back to OS, and empty it.
  pc.Press(Key::Tab, 8).Press(Key::Backspace, 5).Press(Key::Tab, 4);
  Submit().Settle();
  EXPECT_TRUE(pc.Shows(u"All fields must be filled out"));
  pc.Answer(u"Ok");
  // Submit keeps the focus: round to OS again, past Cancel.
  pc.Press(Key::Tab, 7).Type(u"Linux").Press(Key::Tab, 4);
  Submit().Type(u"ada@example.com").Press(Key::Enter).Settle();
  EXPECT_TRUE(pc.Shows(u"Both entered emails must be identical"));
  pc.Answer(u"Ok");
  EXPECT_FALSE(SentMail()) << "nothing was sent";

  pc.Press(Key::Enter).Type(u"ada@example.org").Press(Key::Enter).Settle().Settle().Settle();
  pc.Answer(u"Ok");
  ASSERT_TRUE(SentMail());
  EXPECT_THAT(SentMail()->Parts[0], HasSubstr("Issue Item :Please select one that best describes your issue.\n"))
      << "a request without a chosen issue goes out with the prompt";

  // The same address is not asked for again.
  Reopen();
  pc.Press(Key::Tab, 5).Type(u"Linux").Press(Key::Tab).Type(u"Again").Press(Key::Tab, 3).Type(u"Still black.");
  Submit().Settle().Settle().Settle();
  EXPECT_TRUE(pc.Shows(u"Your request has been submitted"));
  pc.Answer(u"Ok");
  ASSERT_TRUE(SentMail(2));
  EXPECT_EQ(SentMail(2)->Subject, "$FY-REF1$ Again");
}

TEST_F(Helpline, CancelKeepsTheContactFieldsCutToTheirSlots) {
  // A slot without its terminator, and one with a line break in it.
  Bytes stored(384, 0);
  for (size_t i = 0; i < 32; ++i) stored[128 + 2 * i] = 'N';
  const std::u16string_view phone = u"12\r\n34";
  for (size_t i = 0; i < phone.size(); ++i) stored[192 + 2 * i] = static_cast<uint8_t>(phone[i]);
  pc.Nvram.Set(u"RequestMailItemData", BoardVariableGuid, stored);

  OpenPage();
  // Name: a 32nd character is taken as long as the field has room for 49.
  pc.Press(Key::End).Type(u"NNNNNNNNNNNNNNNNNNNNNNNNN").Press(Key::Tab).Press(Key::Tab);
  pc.Type(u"Deutschland und \u00d6sterreich").Press(Key::Tab, 3).Type(u"Windows");
  // Round to Cancel: Subject, Attach, the selector, the description, Submit.
  pc.Press(Key::Tab, 6).Press(Key::Enter);
  EXPECT_EQ(StoredSlots(), (std::vector<std::u16string>{u"", u"", std::u16string(31, u'N'), u"12",
                                                        u"Deutschland und \u00d6sterreich", u""}));
}

TEST_F(Helpline, AFileIsAttachedOnlyWhenItFitsAndStaysUntilTheMailIsSent) {
  stick.Put(u"BIG.BIN", Bytes(3'000'001, 1)).Put(u"EXACT.BIN", Bytes(3'000'000, 2));
  OpenPage();
  FillIn();
  // Round to Attach: the dialog, its disk list, the stick, and its first file, which is too large.
  pc.Press(Key::Tab, 10).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Settle();
  EXPECT_TRUE(pc.Shows(u"The size of the file has to be less than 3MB : 3000001 bytes"));
  pc.Answer(u"Ok");
  // Attach has the focus again; the next file has exactly 3,000,000 bytes.
  pc.Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Down).Press(Key::Enter);
  // One file is all a request takes.
  pc.Press(Key::Enter).Settle();
  EXPECT_TRUE(pc.Shows(u"Only one attached file is allowed."));
  pc.Answer(u"Ok");

  // Without a disk to take the mail, the file stays for the next try.
  stick.ReadOnly = true;
  pc.Press(Key::Tab, 4).Press(Key::Enter).Type(u"ada@example.org").Press(Key::Enter).Settle().Settle();
  EXPECT_TRUE(pc.Shows(u"Cannot connect to internet, please check your network settings."));
  pc.Answer(u"Ok");
  stick.ReadOnly = false;
  // A send that fails drops the file.
  stick.MakeFolder(u"HELPLINE");
  stick.WriteFailure.Always();
  pc.Press(Key::Enter).Settle().Settle().Settle();
  EXPECT_TRUE(pc.Shows(u"Server connection error! ($FY-REF1$ No picture)"));
  pc.Answer(u"Ok");
  stick.WriteFailure.Never();
  pc.Press(Key::Enter).Settle().Settle().Settle();
  pc.Answer(u"Ok");
  const auto mail = SentMail(2);
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->Parts.size(), 1U) << "no attachment";
}

TEST_F(Helpline, TheTooLargeMessageKeepsTheScreensLanguage) {
  stick.Put(u"BIG.BIN", Bytes(3'000'001, 1));
  pc.EnterSetup().Click(u"English").Click(u"Русский");
  pc.Open(u"Сервис").Open(u"Служба поддержки UEFI");
  // From Name round to Attach: the dialog, its disk list, the stick, and its file.
  pc.Press(Key::Tab, 7).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Settle();
  EXPECT_TRUE(pc.Shows(u"Размер файла должен быть меньше 3 МБ: 3000001 байт"));
}

TEST_F(Helpline, TheFileDialogTitlesItsMessagesWithItsPurpose) {
  // From Name round to Attach; in the dialog, Load before a disk was chosen.
  OpenPage().Press(Key::Tab, 7).Press(Key::Enter).Press(Key::Tab).Press(Key::Enter);
  ASSERT_TRUE(pc.Shows(u"Please select a disk."));
  EXPECT_TRUE(pc.Shows(u"Attach file.")) << "over the message";
}

TEST_F(Helpline, RemoveDropsTheFileWhenTheAnswerIsYes) {
  stick.Put(u"LOG.TXT", Text("log"));
  OpenPage();
  FillIn();
  pc.Press(Key::Tab, 10).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
  // Remove comes after Attach while a file is attached.
  pc.Press(Key::Tab).Press(Key::Enter).Settle();
  EXPECT_TRUE(pc.Shows(u"Delete attached file."));
  pc.Answer(u"No").Press(Key::Enter).Answer(u"Yes");
  // Remove has gone with the file, and the focus is back on Attach, from where Tab goes on to the selector.
  pc.Press(Key::Tab, 2);
  Submit().Type(u"ada@example.org").Press(Key::Enter).Settle().Settle().Settle();
  pc.Answer(u"Ok");
  ASSERT_TRUE(SentMail());
  EXPECT_EQ(SentMail()->Parts.size(), 1U);
}

TEST_F(Helpline, LeavingThePageFreesItsFileAndItsFields) {
  stick.Put(u"LOG.TXT", Text("log"));
  const auto attachAndLeave = [this] {
    Reopen();
    FillIn();
    pc.Press(Key::Tab, 10).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter).Press(Key::Enter);
    pc.Press(Key::Esc);
  };
  // The first run fills the caches of pictures and glyphs.
  pc.EnterSetup().Open(u"Tools");
  attachAndLeave();
  const Census before = pc.TakeCensus();
  const size_t mark = pc.Pool.Allocations();
  attachAndLeave();
  EXPECT_EQ(pc.TakeCensus(), before) << pc.Pool.LeaksSince(mark);
}

TEST_F(Helpline, WithoutAMailTransportThePageSaysSoAndStaysOpen) {
  pc.Without("MailTransport");
  OpenPage();
  FillIn();
  Submit().Type(u"ada@example.org").Press(Key::Enter).Settle();
  EXPECT_TRUE(pc.Shows(u"Cannot connect to internet, please check your network settings."));
  pc.Answer(u"Ok");
  EXPECT_TRUE(pc.Shows(u"Attach a file under 3MB to show us your issue."));
  pc.Press(Key::Esc);
  EXPECT_FALSE(pc.Shows(u"Attach a file under 3MB to show us your issue.")) << "Esc still leaves the page";
}

/// A mail server that takes the connection, then the mail at a crawl: its transport reports a step every 14 s, a new
/// one only while `Rising`, and stops when told to.
struct SlowMailServer {
  static inline bool Rising = false;
  static inline int Sent = 0;
  static inline int Handle = 0;

  static constexpr MailTransportProtocol Protocol = {
      .Open =
          [](void** mail, CHAR16*) {
            *mail = &Handle;
            return EFI_SUCCESS;
          },
      .Close = [](void*) {},
      .Connect = [](void*) { return EFI_SUCCESS; },
      .Disconnect = [](void*) {},
      .Send = [](void*, char*, char*, uint16_t, MailAttachment*, MailProgressCallback progress) -> EFI_STATUS {
        for (uint32_t step = 1; step <= 13; step += Rising ? 1 : 0) {
          if (Failed(progress(step))) return EFI_ABORTED;
          gBootServices->Stall(14'000'000);
        }
        ++Sent;
        return EFI_SUCCESS;
      },
  };
};

/// The form filled in and the address confirmed but for its Enter, with the slow server behind the page.
class SlowMail : public Helpline {
 protected:
  explicit SlowMail(bool rising) {
    SlowMailServer::Rising = rising;
    SlowMailServer::Sent = 0;
    pc.Without("MailTransport").BeforeEntry([] { ASSERT_TRUE(InstallProtocol(SlowMailServer::Protocol)); });
    OpenPage();
    FillIn();
    Submit().Type(u"ada@example.org");
  }
};

class StalledMail : public SlowMail {
 protected:
  StalledMail() : SlowMail(false) {}
};

class CrawlingMail : public SlowMail {
 protected:
  CrawlingMail() : SlowMail(true) {}
};

TEST_F(StalledMail, EndsWithTheServersMessageWithinAMinute) {
  const double start = pc.Now();
  pc.Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(u"Server connection error!"));
  EXPECT_LT(pc.Now() - start, 60);
  EXPECT_EQ(SlowMailServer::Sent, 0);
}

TEST_F(CrawlingMail, EndsWithTheServersMessageOnEsc) {
  // Each step comes in time, so only Esc ends the sending early.
  StartAndGiveUp(pc, u"Sending request...", u"Server connection error!");
  EXPECT_EQ(SlowMailServer::Sent, 0);
}

/// The reference board's identity, but for a version without a suffix letter.
constinit BoardIdentityRecord PlainVersion = {.Identity = {'F', 'Y', '-', 'R', 'E', 'F', '2'},
                                              .VersionLetter = 'F',
                                              .MajorVersion = 2,
                                              .MinorVersion = 10,
                                              .VersionSuffix = 0};

TEST_F(Helpline, AVersionWithoutSuffixEndsNothingEarly) {
  pc.Without("BoardIdentity").BeforeEntry([] { ASSERT_TRUE(InstallProtocol(PlainVersion)); });
  OpenPage();
  FillIn();
  Submit().Type(u"ada@example.org").Press(Key::Enter).Settle().Settle().Settle();
  pc.Answer(u"Ok");
  ASSERT_TRUE(SentMail());
  EXPECT_EQ(SentMail()->Subject, "$FY-REF2$ No picture");
  EXPECT_THAT(SentMail()->Parts[0], HasSubstr("\nModel Name:FY-REF2\nBIOS Version:F2.10\n\nSystem Configuration:\n"));
}

TEST_F(Helpline, TheDescriptionBreaksLinesInPairsAndTheFieldsStopAtTheirLength) {
  OpenPage();
  pc.Type(std::u16string(60, u'x'));
  FillIn().Press(Key::Home).Press(Key::Backspace);
  // "Black screenafter the logo.": then a break at the end, stepped over by Left and Right.
  pc.Press(Key::End).Press(Key::Enter).Press(Key::Left).Type(u"!").Press(Key::Right).Type(u"ok");
  Submit().Type(u"ada@example.org").Press(Key::Enter).Settle().Settle().Settle();
  pc.Answer(u"Ok");
  const auto mail = SentMail();
  ASSERT_TRUE(mail);
  EXPECT_THAT(mail->Parts[0], StartsWith("Name:" + std::string(49, 'x') + "\n"));
  EXPECT_THAT(mail->Parts[0], HasSubstr("Problem Description:\nBlack screenafter the logo.!\r\nok\n---"));
}

TEST_F(Helpline, AClickPutsTheCursorWhereItLandsInAFieldAndInTheDescription) {
  OpenPage();
  FillIn();
  for (const std::u16string_view text : {u"Ada Lovelace", u"after the logo."}) {
    const auto seen = FindText(text);
    ASSERT_TRUE(seen);
    pc.Click(seen->Area.Origin() + Point{1, seen->Area.Height / 2}).Type(u"!");
  }
  Submit().Type(u"ada@example.org").Press(Key::Enter).Settle().Settle().Settle();
  pc.Answer(u"Ok");
  const auto mail = SentMail();
  ASSERT_TRUE(mail);
  EXPECT_THAT(mail->Parts[0], StartsWith("Name:!Ada Lovelace\n"));
  EXPECT_THAT(mail->Parts[0], HasSubstr("Problem Description:\nBlack screen\r\n!after the logo.\n---"));
}

TEST_F(Helpline, BackspaceAtTheEndOfALongFieldKeepsItsViewsFirstCharacter) {
  OpenPage().Type(u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS");
  // The view ends at the cursor, and holds what fits of the text before it.
  const auto before = FindText(u"jklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS");
  ASSERT_TRUE(before);
  EXPECT_FALSE(pc.Shows(u"ijklm"));
  // Characters go from its right end; its left end stays.
  pc.Press(Key::Backspace, 3);
  const auto after = FindText(u"jklmnopqrstuvwxyzABCDEFGHIJKLMNOP");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->Area.X, before->Area.X);
  EXPECT_FALSE(pc.Shows(u"ijklm"));
}

TEST_F(Helpline, EndOnAnEmptyLineLeavesTheCursorThere) {
  OpenPage();
  FillIn();
  // The empty line that Enter makes at the end, and one between two lines.
  pc.Press(Key::Enter).Press(Key::End).Type(u"!");
  pc.Press(Key::Up, 2).Press(Key::End).Press(Key::Enter).Press(Key::End).Type(u"?");
  Submit().Type(u"ada@example.org").Press(Key::Enter).Settle().Settle().Settle();
  pc.Answer(u"Ok");
  ASSERT_TRUE(SentMail());
  EXPECT_THAT(SentMail()->Parts[0], HasSubstr("Problem Description:\nBlack screen\r\n?\r\nafter the logo.\r\n!\n---"));
}

TEST_F(Helpline, PageUpFromAboveTheViewStopsAtTheFirstLine) {
  OpenPage();
  FillIn();
  for (int line = 2; line < 20; ++line) pc.Press(Key::Enter).Type(u"More");
  // The cursor at the very start, then the view four lines further down, by the scroll bar's lower arrow.
  pc.Press(Key::Up, 19).Press(Key::Home);
  for (int click = 0; click < 4; ++click) pc.Click({928, 626});
  // Page Up keeps the cursor's place on the screen, which lies above the view's top.
  pc.Press(Key::PageUp).Type(u"!");
  Submit().Type(u"ada@example.org").Press(Key::Enter).Settle().Settle().Settle();
  pc.Answer(u"Ok");
  ASSERT_TRUE(SentMail());
  EXPECT_THAT(SentMail()->Parts[0], HasSubstr("Problem Description:\n!Black screen\r\n"));
}

TEST_F(Helpline, AClickUnderTheDescriptionsThumbMovesTheViewOnByOneLineMore) {
  OpenPage();
  FillIn();
  for (int line = 2; line < 30; ++line) pc.Press(Key::Enter).Type(u"More");
  // The cursor at the end of the first line, out of the text's way.
  pc.Press(Key::Up, 29).Press(Key::End);
  // The thumb stands from 420 to 490, and a line's share of the track is about seven pixels: a drag of four moves
  // the view by none, down or up.
  pc.Drag({928, 450}, {928, 454});
  EXPECT_TRUE(pc.Shows(u"Black screen"));
  // A click just under the thumb moves the view on by one line.
  pc.Click({928, 495});
  EXPECT_FALSE(pc.Shows(u"Black screen"));
  // The caret keeps its place on the screen, over the end of this line.
  EXPECT_TRUE(pc.Shows(u"after the"));
  pc.Drag({928, 460}, {928, 456});
  EXPECT_FALSE(pc.Shows(u"Black screen"));
}

TEST_F(Helpline, TheIssueListTakesClicksOnlyOnIssues) {
  constexpr std::u16string_view Mac = u"MAC address invalid in both CMOS and Flash.";
  constexpr std::u16string_view Guid = u"1394 GUID invalid in both CMOS and Flash.";
  OpenPage();
  // The selector, by the pointer: the list opens under it.
  pc.Click({400, 355});
  EXPECT_TRUE(pc.Shows(Guid));
  // The header's row, and the row of "..." under the last entry: neither chooses, and nothing under the list takes
  // the click.
  pc.Click({300, 380}).Click({300, 630});
  EXPECT_TRUE(pc.Shows(Guid) && pc.Shows(Mac));
  pc.Press(Key::Down, 2).Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(Guid));
  EXPECT_FALSE(pc.Shows(Mac)) << "the list has closed";
  // Reopened, the list is left by a click beside it.
  pc.Press(Key::Enter);
  EXPECT_TRUE(pc.Shows(Mac));
  pc.Click({10, 300});
  EXPECT_FALSE(pc.Shows(Mac));
  // The closed selector steps from the top again: Up there chooses nothing, Down the first issue.
  pc.Press(Key::Up, 3);
  EXPECT_TRUE(pc.Shows(Guid));
  pc.Press(Key::Down);
  EXPECT_TRUE(pc.Shows(Mac));
  pc.Press(Key::Esc);
  EXPECT_FALSE(pc.Shows(Mac)) << "Esc closes the page";
}

TEST_F(Helpline, TheIssueListsThumbMovesTheViewNoFurtherThanItIsDragged) {
  OpenPage().Click({400, 355});
  // The thumb stands from 393 to 460, and an entry's share of the track is six pixels.
  pc.Drag({929, 420}, {929, 424});
  EXPECT_TRUE(pc.Shows(u"POST Issues."));
  // A click just under the thumb moves the view on by one entry.
  pc.Click({929, 462});
  EXPECT_FALSE(pc.Shows(u"POST Issues."));
  EXPECT_TRUE(pc.Shows(u"MAC address invalid in both CMOS and Flash."));
  // Pulled past the end of the track, it shows the last entries.
  pc.Drag({929, 430}, {929, 760});
  EXPECT_TRUE(pc.Shows(u"Choose me if your problem doesn’t match any of those listed above."));
}

TEST_F(Helpline, AClickOnTheOpenListReachesNothingUnderIt) {
  OpenPage();
  FillIn();
  // The list over the description; its fourth row, the header "Boot Issues.", lies over the start of the
  // description's second line, and takes no click.
  pc.Press(Key::Tab, 11).Press(Key::Enter);
  ASSERT_TRUE(pc.Shows(u"Boot Issues."));
  pc.Click({82, 450}).Press(Key::Esc);
  // So the description's cursor has stayed at its end.
  pc.Press(Key::Tab).Type(u"!");
  Submit().Type(u"ada@example.org").Press(Key::Enter).Settle().Settle().Settle();
  pc.Answer(u"Ok");
  ASSERT_TRUE(SentMail());
  EXPECT_THAT(SentMail()->Parts[0], HasSubstr("Problem Description:\nBlack screen\r\nafter the logo.!\n---"));
}

TEST_F(Helpline, AnEmptyRowOfTheListChoosesNothing) {
  constexpr std::u16string_view Mac = u"MAC-адрес";
  pc.EnterSetup().Click(u"English").Click(u"Русский");
  pc.Open(u"Сервис").Open(u"Служба поддержки UEFI");
  // Down past the list's eleven rows moves the view on by one entry. The entry that then comes last takes two rows
  // and does not fit, so the row that showed an issue a moment ago is empty now.
  pc.Press(Key::Tab, 8).Press(Key::Enter).Press(Key::Down, 11);
  ASSERT_TRUE(pc.Shows(Mac));
  pc.Click({300, 600});
  EXPECT_TRUE(pc.Shows(Mac)) << "the list is still open";
}

TEST_F(Helpline, TheMailNamesTheIssueInEnglishWhateverTheScreenSpeaks) {
  pc.EnterSetup().Click(u"English").Click(u"Deutsch");
  pc.Open(u"Werkzeuge").Open(u"UEFI-Helpline");
  FillIn();
  pc.Press(Key::Tab, 11).Press(Key::Down);
  EXPECT_TRUE(pc.Shows(u"MAC-Adresse in CMOS und Flash ung\u00fcltig."));
  pc.Press(Key::Tab);
  Submit().Type(u"ada@example.org").Press(Key::Enter).Settle().Settle().Settle();
  EXPECT_TRUE(pc.Shows(u"Ihre Anfrage wurde gesendet."));
  pc.Press(Key::Enter);
  ASSERT_TRUE(SentMail());
  EXPECT_THAT(SentMail()->Parts[0], HasSubstr("\nIssue Item :MAC address invalid in both CMOS and Flash.\n"));
  EXPECT_THAT(SentMail()->Parts[0], HasSubstr("Hardware Monitor:\nM/B Temperature31 ?C\nCPU Temperature38 ?C\n"));
}

TEST_F(Helpline, ThePointerOverTheNoteShowsBothLines) {
  constexpr std::u16string_view Second = u"Any identifiable information about you won't be collected.";
  OpenPage().MoveMouse({100, 703});
  EXPECT_TRUE(pc.Shows(Second));
  pc.MoveMouse({100, 600});
  EXPECT_FALSE(pc.Shows(Second));
}

TEST_F(Helpline, ThePanelStandsWhereTheLayoutPutsIt) {
  const std::tuple<uint32_t, uint32_t, int, int> cases[] = {
      {1024, 768, 35, 115}, {1920, 1080, 108, 160}, {1920, 1200, 108, 160}};
  for (const auto& [width, height, x, y] : cases) {
    Machine wide;
    wide.Display.UseMonitor(width, height);
    wide.Display.Modes.resize(1);
    wide.EnterSetup().Open(u"Tools").Open(u"UEFI Helpline");
    EXPECT_EQ(wide.Display.Pixel(x, y + 300) & ColorMask, 0xDFF0FFU) << width << "x" << height;
    EXPECT_NE(wide.Display.Pixel(x - 1, y + 300) & ColorMask, 0xDFF0FFU) << width << "x" << height;
  }
}

}  // namespace
}  // namespace foyer::test
