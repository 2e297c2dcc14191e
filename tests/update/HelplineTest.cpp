// The Helpline support request: the page on the Tools tab, its checks, the contact fields it keeps, the file it
// attaches, and the mail that the board's transport keeps on the stick.
#include <gmock/gmock.h>

#include "core/lib/Memory.h"
#include "core/lib/Services.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/Boardscope.h"
#include "tests/firmware/Machine.h"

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
  // The progress box looks for keys between the steps.
  pc.Settle().Settle().Settle();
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
}

}  // namespace
}  // namespace foyer::test
