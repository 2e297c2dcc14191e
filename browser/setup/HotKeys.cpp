#include "browser/setup/HotKeys.h"

#include <algorithm>

#include "browser/data/SetupLists.h"
#include "browser/setup/FormBrowser.h"
#include "browser/setup/Saving.h"
#include "browser/setup/SetupScreen.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "strings/Tokens.h"
#include "ui/popups/MessageBox.h"

namespace foyer {
namespace {

bool IsOnRootPage() { return CurrentPageRecord() == GetPageRecord(0); }

/// A line of the key help: the key up to its colon, and what it does after the blanks.
struct KeyHelpLine {
  std::u16string_view Key, Meaning;
};

KeyHelpLine SplitKeyHelpLine(std::u16string_view line) {
  const size_t colon = line.find(u':');
  const size_t meaning = colon == line.npos ? line.npos : line.find_first_not_of(u' ', colon + 1);
  if (meaning == line.npos || meaning == colon + 1) return {line, {}};
  return {line.substr(0, colon + 1), line.substr(meaning)};
}

/// The key help's texts line up under one another in the body font, which the blanks of its lines could only do in a
/// font whose characters are all as wide: each key is padded to the widest key and two blanks more, with blanks and
/// then with the font's narrowest space for the pixels that a whole blank would overshoot.
Result<String> AlignKeyHelp(std::u16string_view help) {
  constexpr std::u16string_view LineEnd = u"\r\n";
  constexpr char16_t HairSpace = u'\x200A';
  const FontSize font = BodyFont();
  const int blank = std::max(1, GetStringPixelWidth(u" ", font));
  const int hair = GetStringPixelWidth(std::u16string_view(&HairSpace, 1), font);
  // A font without a narrow space pads with whole blanks alone, to the nearest one.
  const bool fine = hair > 0 && hair < blank;
  Vector<KeyHelpLine> lines;
  int column = 0;
  for (std::u16string_view rest = help; !rest.empty();) {
    const size_t end = std::min(rest.find(LineEnd), rest.size());
    const KeyHelpLine line = SplitKeyHelpLine(rest.substr(0, end));
    TRY(lines.Append(line));
    if (!line.Meaning.empty()) column = std::max(column, GetStringPixelWidth(line.Key, font) + 2 * blank);
    rest.remove_prefix(std::min(end + LineEnd.size(), rest.size()));
  }

  String aligned;
  for (size_t index = 0; index < lines.size(); ++index) {
    const KeyHelpLine& line = lines[index];
    if (index != 0) TRY(aligned.Append(LineEnd));
    TRY(aligned.Append(line.Key));
    if (line.Meaning.empty()) continue;
    const int room = column - GetStringPixelWidth(line.Key, font);
    const int blanks = fine ? room / blank : (room + blank / 2) / blank;
    const int hairs = fine ? (room - blanks * blank + hair / 2) / hair : 0;
    for (int count = 0; count < blanks; ++count) TRY(aligned.Append(u' '));
    for (int count = 0; count < hairs; ++count) TRY(aligned.Append(HairSpace));
    TRY(aligned.Append(line.Meaning));
  }
  return aligned;
}

}  // namespace

void HotKeyEscape() { SetLeaveSetup(!SendFormHandles().empty() || DiscardChangesAndExit()); }

void HotKeyF1() {
  if (IsOnRootPage()) return;
  const String help = HiiGetString(Str::KeyHelp);
  const Result<String> aligned = AlignKeyHelp(help);
  static_cast<void>(AskMessageBox(HiiGetString(Str::GeneralHelp), aligned ? aligned->View() : help.View(),
                                  MessageBoxType::Information));
}

void HotKeyF7() {
  if (!IsOnRootPage()) DiscardChanges();
}

void HotKeyF9() {
  if (!IsOnRootPage()) LoadStandardDefaults();
}

void HotKeyF10() { SetLeaveSetup(SaveChangesAndExit()); }

}  // namespace foyer
