#include "browser/special/Lists.h"

#include "browser/forms/Question.h"
#include "browser/special/RowTexts.h"
#include "core/boot/LegacyOrderEditor.h"
#include "core/lib/Language.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

/// The options of a generated one-of, as opcodes.
class OptionWriter {
 public:
  explicit OptionWriter(ControlRecord& control) : control_(control) {}

  EFI_STATUS AddToken(EFI_STRING_ID token, uint16_t value, bool isDefault = false) {
    constexpr uint8_t Generated = 0x01;
    const auto flags = static_cast<uint8_t>(isDefault ? Generated | EFI_IFR_OPTION_DEFAULT : Generated);
    const Option option = {{{IfrOp::OneOfOption, sizeof(Option), 0}, token, flags, EFI_IFR_TYPE_NUM_SIZE_16}, value};
    return opcodes_.AppendAll(BytesOf(option));
  }

  EFI_STATUS Add(std::u16string_view text, uint16_t value, bool isDefault = false) {
    return AddToken(TRY(RowTextToken(control_.HiiHandle, text)), value, isDefault);
  }

  Result<Buffer> Finish() { return CloneControlOpcodes(control_, opcodes_); }

  /// Ends the list with "Disabled", and binds the question to one entry of an order.
  Result<Buffer> FinishPosition(uint16_t disabledMarker, size_t offset) {
    TRY(Add(HiiGetString(Str::Disabled), disabledMarker));
    Buffer opcodes = TRY(Finish());
    EFI_IFR_QUESTION_HEADER& question = QuestionIn(opcodes, control_);
    question.VarStoreInfo = static_cast<uint16_t>(offset);
    control_.HelpToken = question.Help;
    return opcodes;
  }

 private:
  struct [[gnu::packed]] Option {
    EFI_IFR_ONE_OF_OPTION Head;
    uint16_t Value;
  };

  ControlRecord& control_;
  Buffer opcodes_;
};

/// Gives a token of the driver's own the same text as a form's, language by language.
EFI_STRING_ID CopyToOwnStrings(ReusableToken& copy, EFI_HII_HANDLE handle, EFI_STRING_ID token) {
  const EFI_STRING_ID own = copy.Set(HiiGetString(handle, token, English).CStr());
  for (const PlatformLanguage& language : gPlatformLanguages) {
    if (own == NoString) break;
    HiiSetStringForLanguage(gHiiHandle, own, language.AsciiCode,
                            HiiGetString(handle, token, language.AsciiCode).CStr());
  }
  return own;
}

constinit ReusableToken gLanguagePrompt;
constinit ReusableToken gLanguageHelp;

}  // namespace

Result<Buffer> BuildOrderOptions(ControlRecord& control, OptionKind kind, size_t position) {
  const bool boot = kind == OptionKind::Boot;
  const std::span<const BootOption> options = boot ? gBootOptions : gDriverOptions;
  OptionWriter writer(control);
  for (size_t i = 0; i < options.size(); ++i) {
    if (!options[i].IsHidden()) TRY(writer.Add(GetBootOptionName(options[i]), options[i].Number, i == position));
  }
  return writer.FinishPosition(boot ? gDisabledOrderMarker : gDisabledDriverOrderMarker, position * sizeof(uint16_t));
}

Result<Buffer> BuildBbsPriorityOptions(ControlRecord& control, size_t position) {
  const BootOption* group = ChosenBbsOption();
  if (group == nullptr || position >= group->LegacyDevices.size()) return EFI_NOT_FOUND;
  OptionWriter writer(control);
  for (size_t i = 0; i < group->LegacyDevices.size(); ++i) {
    const LegacyDeviceEntry& device = group->LegacyDevices[i];
    TRY(writer.Add(FieldText(device.Name), device.BbsIndex, i == position));
  }
  const size_t entries = group->LegacyGroupOffset + sizeof(LegacyGroupHeader);
  return writer.FinishPosition(gDisabledOrderMarker, entries + position * sizeof(uint16_t));
}

Result<Buffer> BuildLanguageOneOf(ControlRecord& control) {
  if (gPlatformLanguages.empty() || !Is(control.Opcode, IfrOp::OneOf)) return EFI_NOT_FOUND;
  OptionWriter writer(control);
  for (size_t i = 0; i < gPlatformLanguages.size(); ++i) {
    TRY(writer.AddToken(gPlatformLanguages[i].NameToken, static_cast<uint16_t>(i)));
  }
  Buffer opcodes = TRY(writer.Finish());
  if (control.HiiHandle == gHiiHandle) return opcodes;

  EFI_IFR_QUESTION_HEADER& question = QuestionIn(opcodes, control);
  control.PromptToken = question.Prompt = CopyToOwnStrings(gLanguagePrompt, control.HiiHandle, question.Prompt);
  control.HelpToken = question.Help = CopyToOwnStrings(gLanguageHelp, control.HiiHandle, question.Help);
  control.HiiHandle = gHiiHandle;
  return opcodes;
}

BootOption* FindLegacyGroupOption(size_t number) {
  for (BootOption& option : gBootOptions) {
    if (option.IsLegacy() && !option.IsHidden() && number-- == 0) return &option;
  }
  return nullptr;
}

EFI_IFR_QUESTION_HEADER& QuestionIn(Buffer& opcodes, const ControlRecord& control) {
  const auto at = static_cast<size_t>(OpcodeBytes(control.Opcode).data() - opcodes.data());
  return reinterpret_cast<EFI_IFR_QUESTION*>(opcodes.Span().subspan(at, sizeof(EFI_IFR_QUESTION)).data())->Question;
}

}  // namespace foyer
