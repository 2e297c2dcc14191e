#include "ui/input/ActionCode.h"

#include "core/boot/HotKeys.h"
#include "core/lib/String.h"
#include "platform/uefi/SimpleTextInputEx.h"

namespace foyer {
namespace {

constexpr uint32_t EitherShift = EFI_SHIFT_STATE_VALID | EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED;

struct KeyRow {
  UiActionCode Action;
  CHAR16 UnicodeChar;
  uint16_t ScanCode = SCAN_NULL;
  uint32_t ShiftState = 0;
};

constexpr KeyRow KeyTable[] = {
    {ActionEnter, CHAR_CARRIAGE_RETURN},
    {ActionTab, CHAR_TAB},
    {ActionShiftTab, CHAR_TAB, SCAN_NULL, EitherShift},
    {ActionBackspace, CHAR_BACKSPACE},
    {ActionMinus, u'-'},
    {ActionPlus, u'+'},
    {ActionLeft, CHAR_NULL, SCAN_LEFT},
    {ActionRight, CHAR_NULL, SCAN_RIGHT},
    {ActionUp, CHAR_NULL, SCAN_UP},
    {ActionDown, CHAR_NULL, SCAN_DOWN},
    {ActionEscape, CHAR_NULL, SCAN_ESC},
    {ActionPageUp, CHAR_NULL, SCAN_PAGE_UP},
    {ActionPageDown, CHAR_NULL, SCAN_PAGE_DOWN},
    {ActionKeyK, u'k'},
    {ActionKeyM, u'm'},
    {ActionHome, CHAR_NULL, SCAN_HOME},
    {ActionEnd, CHAR_NULL, SCAN_END},
    {ActionPlus, u'='},
    {ActionDelete, CHAR_NULL, SCAN_DELETE},
};

}  // namespace

UiActionCode MapKeyToAction(const KeyCodeRecord& key) {
  for (const KeyRow& row : KeyTable) {
    const bool sameKey = key.UnicodeChar == row.UnicodeChar && key.ScanCode == row.ScanCode;
    if (sameKey && KeyMatches(key.KeyShiftState, row.ShiftState)) return row.Action;
  }
  const CHAR16 upper = ToUpper(key.UnicodeChar);
  if (upper >= u'A' && upper <= u'Z') return ActionAlpha;
  return IsDigit(key.UnicodeChar) ? ActionNumeric : ActionNone;
}

UiActionCode MapMouseToAction(const MouseRecord& mouse) {
  switch (mouse.Event) {
    case MouseEvent::RightClick: return ActionEscape;
    case MouseEvent::Click: return ActionMouseClick;
    case MouseEvent::DoubleClick: return ActionEnter;
    case MouseEvent::Drag: return ActionMouseDrag;
    case MouseEvent::Drop: return ActionMouseDrop;
    case MouseEvent::Hold: return mouse.Moved ? ActionMouseMove : ActionMouseHold;
    case MouseEvent::HoldEnd: return mouse.Moved ? ActionMouseMove : ActionMouseHoldEnd;
    default: return mouse.Moved ? ActionMouseMove : ActionNone;
  }
}

}  // namespace foyer
