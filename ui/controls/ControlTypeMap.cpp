#include "ui/controls/ControlTypeMap.h"

#include "ui/controls/Edit.h"
#include "ui/controls/Memo.h"
#include "ui/controls/OneOf.h"
#include "ui/controls/OrderedList.h"
#include "ui/controls/Password.h"
#include "ui/controls/PlainRows.h"
#include "ui/controls/Submenu.h"

namespace foyer {
namespace {

template <typename Control>
Result<Owned<UiControl>> Create(const ControlRecord& record) {
  return TRY(MakeControl<Control>(record));
}

struct MapRow {
  ControlType Type;
  Result<Owned<UiControl>> (*Create)(const ControlRecord&);
};

/// Dates and times have no row: the header's clock takes their place.
constexpr MapRow UiControlTypeMap[] = {
    {ControlType::Goto, Create<UiSubmenu>},
    {ControlType::OneOf, Create<UiOneOf>},
    {ControlType::Checkbox, Create<UiOneOf>},
    {ControlType::Subtitle, Create<UiSubtitle>},
    {ControlType::Prompt, Create<UiPromptItem>},
    {ControlType::Text, Create<UiText>},
    {ControlType::String, Create<UiStringEdit>},
    {ControlType::Numeric, Create<UiNumeric>},
    {ControlType::OrderedList, Create<UiOrderedList>},
    {ControlType::Password, Create<UiPassword>},
    {ControlType::Action, Create<UiActionItem>},
    {ControlType::ResetButton, Create<UiResetButton>},
};

}  // namespace

Result<Owned<UiControl>> CreateControl(const ControlRecord& record) {
  for (const MapRow& row : UiControlTypeMap) {
    if (row.Type == record.Type) return row.Create(record);
  }
  return EFI_UNSUPPORTED;
}

}  // namespace foyer
