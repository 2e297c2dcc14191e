// The small vocabulary into which keys and mouse readings are translated before any object looks at them.
#pragma once

#include "core/Mouse.h"
#include "platform/protocols/KeyCodeInput.h"

namespace foyer {

enum class UiActionCode : uint32_t {
  ActionNone = 0,
  ActionLeft,
  ActionRight,
  ActionUp,
  ActionDown,
  ActionPageUp,
  ActionPageDown,
  ActionTab,
  ActionShiftTab,
  ActionEnter,  ///< Also a double click.
  ActionPlus,
  ActionMinus,
  ActionBackspace,
  ActionEscape,  ///< Also a right click.
  ActionAlpha,   ///< A letter other than the next two.
  ActionNumeric,
  ActionKeyK,
  ActionKeyM,
  ActionHome,
  ActionEnd,
  ActionMouseClick,
  ActionMouseDrag,
  ActionMouseDrop,
  ActionDelete = 25,
  ActionMouseMove,
  ActionMouseHold,
  ActionMouseHoldEnd,
};
using enum UiActionCode;

/// The members of the two translating hooks. Everyone else asks `ActionRecord::Code`.
UiActionCode MapKeyToAction(const KeyCodeRecord& key);
UiActionCode MapMouseToAction(const MouseRecord& mouse);

}  // namespace foyer
