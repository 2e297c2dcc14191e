// Recognising the controls that stand for generated lists and built-in actions, and acting on them.
#pragma once

#include <optional>

#include "platform/SpecialControls.h"

namespace foyer {

struct ControlRecord;
struct SpecialControlRecord;

struct SpecialControl {
  /// The item number, or `TemplateCode`.
  uint16_t Code;
  const SpecialControlRecord* Record;
  /// The variable that the condition tests, and where its code lies, counted from the control's condition.
  uint32_t VariableIndex;
  size_t CodeOffset;
};

/// Nothing for an ordinary control.
std::optional<SpecialControl> FindSpecialControl(const ControlRecord& control);

/// Does what a special goto stands for, after the goto itself has been followed. An ordinary one is left alone.
void HandleSpecialControlAction(const ControlRecord& control);

}  // namespace foyer
