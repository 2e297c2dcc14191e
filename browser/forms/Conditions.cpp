#include "browser/forms/Conditions.h"

#include "board/favorites/Favorites.h"
#include "browser/forms/PageLookup.h"
#include "browser/forms/QuestionValues.h"
#include "browser/ifr/Expression.h"
#include "browser/security/Passwords.h"
#include "strings/Tokens.h"
#include "ui/popups/Boxes.h"

namespace foyer {
namespace {

using enum ConditionResult;

/// The conditions whose scopes are open at a control, from the outermost inward.
class ConditionNest {
 public:
  /// A check has no opcode of its own: its nest ends with the first check that is met.
  explicit ConditionNest(const ControlRecord& control) {
    levels_[count_++] = {control.Condition, 0};
    if (IsCheck(control.Condition)) return;
    for (ScopeWalk walk(control.Condition); walk != walk.end() && *walk != control.Opcode; ++walk) {
      if (Is(*walk, IfrOp::End) && levels_[count_ - 1].Depth == walk.Depth()) --count_;
      if (IsCondition(*walk) && count_ < MaximumLevels) levels_[count_++] = {*walk, walk.Depth() + 1};
      if (IsCheck(*walk) && control.Opcode == nullptr) return;
    }
  }

  size_t size() const { return count_; }
  const IfrOpcode* operator[](size_t level) const { return levels_[level].Opener; }

 private:
  static constexpr size_t MaximumLevels = 50;

  struct Level {
    const IfrOpcode* Opener;
    size_t Depth;
  };

  Level levels_[MaximumLevels];
  size_t count_ = 0;
};

/// An expression that fails counts as false.
ConditionResult EvaluateLevel(const ControlRecord& control, const IfrOpcode* opener) {
  if (!EvaluateExpression(control, opener).ValueOr().IsTrue()) return Normal;
  switch (opener->OpCode) {
    case IfrOp::GrayOutIf: return GrayedOut;
    case IfrOp::InconsistentIf: return Inconsistent;
    case IfrOp::NoSubmitIf: return NoSubmit;
    default: return Suppressed;
  }
}

ConditionResult Combine(ConditionResult inner, ConditionResult outer) {
  if (inner == Suppressed || (inner == GrayedOut && outer == Normal)) return inner;
  return outer;
}

ConditionResult EvaluateConditions(const ControlRecord& control) {
  if (!IsCondition(control.Condition)) return Normal;
  const ConditionResult outermost = EvaluateLevel(control, control.Condition);
  if (outermost != Normal && outermost != GrayedOut) return outermost;

  const ConditionNest nest(control);
  ConditionResult result = Normal;
  for (size_t level = nest.size() - 1; level > 0; --level)
    result = Combine(result, EvaluateLevel(control, nest[level]));
  return Combine(result, outermost);
}

ConditionResult ApplyAccessLevel(ControlAccess access) {
  if (gAccessLevel != AccessLevel::User) return Normal;
  if (access == ControlAccess::GrayForUser) return GrayedOut;
  return access == ControlAccess::HiddenFromUser ? Suppressed : Normal;
}

/// Only what a Read gives is stored here; the others store through their own Set.
void RunValueExpressions(const ControlRecord& control) {
  for (const IfrOpcode* op : ScopeWalk(control.Opcode)) {
    if (Is(op, IfrOp::Read)) {
      const auto value = EvaluateConditionFast(control, op);
      if (value) SetQuestionValue(control.QuestionId, control.PageId, *value);
    } else if (Is(op, IfrOp::Write)) {
      EvaluateConditionFast(control, op);
    } else if (Is(op, IfrOp::Default) && Is(NextOpcode(op), IfrOp::Value)) {
      EvaluateConditionFast(control, NextOpcode(op));
    }
  }
}

/// Shows the message of the first check of this type that fails.
bool ReportFailedCheck(const PageRecord& page, ControlType type, ConditionResult failure, Str title) {
  for (const ControlRecord* control : page.Controls) {
    if (control->Type != type || CheckControlCondition(*control) != failure) continue;
    const EFI_STRING_ID message = ReadOpcode<EFI_IFR_INCONSISTENT_IF>(control->Condition).Error;
    ShowMessageBox({TokenOf(title), message, control->HiiHandle}, MessageBoxType::Information);
    return true;
  }
  return false;
}

}  // namespace

ConditionResult CheckControlCondition(const ControlRecord& control) {
  if (Has(control.Flags, ControlFlags::ValueExpressions) && control.Opcode != nullptr) RunValueExpressions(control);
  const ControlAccess access = control.Access();
  const ConditionResult result =
      access == ControlAccess::ByCondition ? EvaluateConditions(control) : ApplyAccessLevel(access);
  return FavoritePageCondition(result, control);
}

bool CheckInconsistency(const PageRecord& page) {
  return IsLive(&page) && ReportFailedCheck(page, ControlType::Inconsistent, Inconsistent, Str::InconsistencyError);
}

bool CheckNoSubmit() {
  for (const PageRecord* page : CurrentLists().Pages()) {
    if (IsLive(page) && ReportFailedCheck(*page, ControlType::NoSubmit, NoSubmit, Str::SubmitError)) return true;
  }
  return false;
}

}  // namespace foyer
