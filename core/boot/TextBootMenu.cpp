#include "core/boot/TextBootMenu.h"

#include <algorithm>

#include "core/HookTable.h"
#include "core/boot/BootMenu.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/post/Display.h"
#include "core/post/TextScreen.h"
#include "platform/uefi/SimpleTextInput.h"
#include "platform/uefi/SimpleTextOutput.h"

namespace foyer {
namespace {

constexpr size_t LeftEdge = 17;
constexpr size_t RightEdge = 51;
constexpr size_t TopEdge = 7;
constexpr size_t TitleRow = 8;
constexpr size_t TitleColumn = 30;
constexpr size_t DividerRow = 9;
constexpr size_t FirstEntryRow = 10;
constexpr size_t EntryColumn = 20;
constexpr size_t ScrollMarkColumn = 50;
constexpr size_t MostRowsShown = 8;

constexpr size_t LongestName = 28;
constexpr std::u16string_view Ellipsis = u"...";

void Put(size_t column, size_t row, char16_t character, uint8_t attribute = KeepAttribute) {
  WriteScreenText(column, row, {&character, 1}, attribute);
}

void DrawBoxRow(size_t row, char16_t left, char16_t fill, char16_t right) {
  Put(LeftEdge, row, left);
  for (size_t column = LeftEdge + 1; column < RightEdge; ++column) Put(column, row, fill);
  Put(RightEdge, row, right);
}

void DrawName(size_t row, std::u16string_view name, uint8_t attribute) {
  // The entry belongs to the menu's caller, so only what is shown is cut.
  char16_t shown[LongestName + 1];
  if (name.size() > LongestName) {
    UnicodeSPrint(shown, u"%s%s", name.substr(0, LongestName - Ellipsis.size()), Ellipsis);
    name = shown;
  }
  WriteScreenText(EntryColumn, row, name, attribute);
}

/// The scroll marks say where more entries are. A mark stays until the row under it is written again, so they follow
/// the moves rather than the window.
class TextMenu {
 public:
  size_t Selected() const { return selected_; }

  void Move(uint16_t scanCode) {
    const size_t before = selected_;
    if (scanCode == SCAN_UP && selected_ > 0) --selected_;
    if (scanCode == SCAN_DOWN && selected_ + 1 < count_) ++selected_;
    if (selected_ != before) {
      const size_t firstBefore = first_;
      if (selected_ < first_) --first_;
      if (selected_ >= first_ + shown_) ++first_;
      if (first_ != firstBefore) {
        upMark_ = downMark_ = false;
      } else {
        EraseMarksOn(before - first_);
        EraseMarksOn(selected_ - first_);
      }
    }
    if (count_ <= MostRowsShown) return;
    if (scanCode == SCAN_DOWN) {
      downMark_ |= selected_ + 1 != count_;
      upMark_ |= selected_ >= shown_;
    } else if (scanCode == SCAN_UP) {
      downMark_ |= selected_ + shown_ < count_;
      upMark_ |= selected_ != 0;
    }
  }

  void Draw() const {
    DrawBoxRow(TopEdge, u'┌', u'─', u'┐');
    DrawBoxRow(TitleRow, u'│', u' ', u'│');
    WriteScreenText(TitleColumn, TitleRow, u"BBS MENU", BrightText);
    DrawBoxRow(DividerRow, u'├', u'─', u'┤');
    for (size_t i = 0; i < shown_; ++i) {
      DrawBoxRow(FirstEntryRow + i, u'│', u' ', u'│');
      DrawName(FirstEntryRow + i, gBootNowEntries[first_ + i].Name, first_ + i == selected_ ? BrightText : NormalText);
    }
    DrawBoxRow(FirstEntryRow + shown_, u'└', u'─', u'┘');
    if (upMark_) Put(ScrollMarkColumn, FirstEntryRow, u'▲');
    if (downMark_) Put(ScrollMarkColumn, FirstEntryRow + shown_ - 1, u'▼');
    MarkAllRowsDirty();
    FlushScreenBuffer();
  }

 private:
  void EraseMarksOn(size_t row) {
    if (row == 0) upMark_ = false;
    if (row + 1 == shown_) downMark_ = false;
  }

  const size_t count_ = gBootNowEntries.size();
  const size_t shown_ = std::min(count_, MostRowsShown);
  size_t first_ = 0;
  size_t selected_ = 0;
  bool upMark_ = false;
  bool downMark_ = count_ > MostRowsShown;
};

/// Keys that were typed ahead do not count.
Result<EFI_INPUT_KEY> WaitForFreshKey(EFI_SIMPLE_TEXT_INPUT_PROTOCOL& keyboard) {
  EFI_INPUT_KEY key = {};
  while (Succeeded(keyboard.ReadKeyStroke(&keyboard, &key))) continue;
  UINTN index = 0;
  TRY(gBootServices->WaitForEvent(1, &keyboard.WaitForKey, &index));
  return Succeeded(keyboard.ReadKeyStroke(&keyboard, &key)) ? key : EFI_INPUT_KEY{};
}

}  // namespace

void ShowTextBootMenu() {
  if (gSystemTable->ConOut == nullptr || gSystemTable->ConIn == nullptr || gBootNowEntries.empty()) return;
  SetConsoleTextMode();
  ClearGraphicsScreen();
  ClearPostScreen(NormalText);

  TextMenu menu;
  menu.Draw();
  gSystemTable->ConOut->SetCursorPosition(gSystemTable->ConOut, EntryColumn, FirstEntryRow);
  while (true) {
    const auto key = WaitForFreshKey(*gSystemTable->ConIn);
    if (!key) return;
    if (key->ScanCode == SCAN_ESC) {
      gBootMenuSelection = gBootNowEntries[0].Index;
      return CallBeforeBootHook();
    }
    if (key->UnicodeChar == CHAR_CARRIAGE_RETURN) {
      gBootMenuSelection = gBootNowEntries[menu.Selected()].Index;
      return;
    }
    menu.Move(key->ScanCode);
    menu.Draw();
  }
}

}  // namespace foyer
