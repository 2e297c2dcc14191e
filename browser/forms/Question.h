// What a control needs to know of its question, so that no control reads opcodes itself. A null opcode, or one of
// another kind, answers 0.
#pragma once

#include <optional>

#include "browser/data/Records.h"
#include "browser/ifr/Opcode.h"
#include "core/lib/Vector.h"

namespace foyer {

/// The variable index of a control that stores nothing. It lies outside every variable list.
inline constexpr uint32_t NoVariable = UINT32_MAX;

/// Of questions and reset buttons.
EFI_STRING_ID GetQuestionPrompt(const IfrOpcode* op);
/// Of the same and of texts, but not of a checkbox, whose help is in its record.
EFI_STRING_ID GetQuestionHelp(const IfrOpcode* op);
/// Of a form, a subtitle or a form set.
EFI_STRING_ID GetFormTitle(const IfrOpcode* op);

/// The range of a number, or the length limits of a string or a password.
uint64_t GetQuestionMinimum(const IfrOpcode* op);
uint64_t GetQuestionMaximum(const IfrOpcode* op);
uint64_t GetQuestionStep(const IfrOpcode* op);

/// In bytes. An ordered list answers 0: see `GetStorageWidth`.
uint16_t GetQuestionWidth(const IfrOpcode* op);
/// The same, but an ordered list takes `GetOptionValueSize` bytes for each of its containers.
uint16_t GetStorageWidth(const ControlRecord& control);
/// For a question that is being parsed, whose conditions cannot be evaluated yet: an ordered list's first option gives
/// the width of each container.
uint16_t GetStorageWidth(const IfrOpcode* op);
/// Of the value of the first option that no suppress-if hides now: 1, 2, 4 or 8.
uint16_t GetOptionValueSize(const ControlRecord& control);

/// A name/value question is the whole of its variable, so its offset is 0.
uint16_t GetQuestionVarOffset(const ControlRecord& control);

/// Where a control's value lies in the caches.
struct QuestionField {
  uint32_t Variable;
  uint16_t Offset;
  uint16_t Width;  ///< The storage width.

  friend bool operator==(const QuestionField&, const QuestionField&) = default;
};
QuestionField GetQuestionField(const ControlRecord& control);

/// The number that the SuppressIf in front of the control compares with.
std::optional<uint16_t> GetSuppressIfValue(const ControlRecord& control);
/// An action under a SuppressIf that compares with this is called back from the timer.
inline constexpr uint16_t PolledActionMark = 11;

struct QuestionOption {
  EFI_STRING_ID Token;
  uint64_t Value;
};

struct OptionList {
  EFI_HII_HANDLE HiiHandle;  ///< Of the options' texts.
  Vector<QuestionOption> Options;
};

/// The options that are not suppressed now. A checkbox has "Disabled" and "Enabled", from the driver's own strings.
Result<OptionList> GetOptionList(const ControlRecord& control);

/// The browser's own passwords and the disk passwords are stored encoded.
bool IsEncodedPassword(const ControlRecord& control);

/// Copies the opcodes from the control's condition to the end of its question, and points the control at the copy,
/// which the caller may patch and must keep. `newScope`, when given, replaces what stands inside the question; it is
/// whole opcodes, without the closing End.
Result<Buffer> CloneControlOpcodes(ControlRecord& control, std::optional<ByteSpan> newScope = {});

}  // namespace foyer
