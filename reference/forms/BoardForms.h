// The reference board's Setup form set while it is being written, and the words that its topics are written in.
#pragma once

#include "assets/Pictures.h"
#include "platform/SetupVariable.h"
#include "reference/board/setup/Questions.h"
#include "tools/forms/Forms.h"

/// A field of the `Setup` variable.
#define SETUP(member) FIELD_OF(board.Store(FixedVariable::Setup), SetupVariable, member)

namespace foyer::reference {

using namespace tools;

struct Page : Block {
  EFI_FORM_ID Id;
};

/// The board's own variables among the fixed ones.
struct BoardVariable {
  enum : uint32_t { AssetTag = 16, ExitItems = 26, ResetPending = 27, ShellItem = 28 };
};

inline constexpr size_t AssetTagSize = 24 * sizeof(CHAR16);

class BoardForms {
 public:
  BoardForms();

  FormSet Set;
  /// In the order of the page list: the driver expects the favourites at index 4, and Main just before them.
  const Page Entry, SystemInformation, Main, Favorites, Tuning, Advanced, Tools, Monitor, Security, Boot, Exit;

  VarStore Store(uint32_t fixedVariable) const { return stores_.at(fixedVariable); }

  /// A new page, and the menu item in `from` that opens it.
  Page SubPage(const Block& from, const Text& title, const Text& help, const EFI_GUID& icon);
  Page NewPage(const Text& title);

  /// A question that is never shown, for conditions to test.
  Item Hidden(const Field& field) const;
  /// What stands in this block is greyed out for someone who gave the user password.
  Block AdminOnly(const Block& in) const;

  /// The scope of a special control; see platform/SpecialControls.h. A template is repeated for each item of its list.
  Block Template(const Block& in, uint32_t countVariable) { return Marked(in, countVariable, TemplateCode); }
  Block Marked(const Block& in, uint32_t variable, Number code);
  /// The template of an order list's positions.
  void Priorities(const Block& in, uint32_t countVariable, uint32_t orderVariable, const Text& prompt,
                  const Text& help);

  /// Makes the text's token known to the board's drivers as `SetupToken::<name>`.
  void Export(const std::string& name, const Text& text) { ExportedTokens[name] = Set.Token(text); }

  std::vector<SpecialControlRecord> SpecialControls;
  std::map<std::string, EFI_STRING_ID> ExportedTokens;

 private:
  Page FixedPage(EFI_FORM_ID id, const Text& title);
  void DeclareVariables();
  Item FirstWord(uint32_t variable);

  EFI_FORM_ID nextFormId_ = 0x3000;
  std::vector<VarStore> stores_;
  std::map<uint32_t, Item> firstWords_;
  std::optional<Item> access_;
};

/// A menu item's help text that also chooses its icon, by the picture of the 1024 layout.
Text WithIcon(const EFI_GUID& icon, const Text& help);

/// A subtitle with an empty row above it.
void Heading(const Block& in, const Text& title);

/// "Disabled" (0) or "Enabled" (1).
Item Switch(const Block& in, const Text& prompt, const Field& field, bool byDefault);
/// A number whose default, 0, is shown as "Auto".
Item AutoNumber(const Block& in, const Text& prompt, const Field& field, Number maximum, Number step = 1);

// Prompts that say how their number is shown.
Text FixedPoint(unsigned digits, const Text& prompt);
Text WarnFrom(unsigned value, const Text& prompt);

// The topics, in the order in which they add to the pages.
void AddMainPages(BoardForms& board);
void AddTuningPages(BoardForms& board);
void AddAdvancedPages(BoardForms& board);
void AddToolsPages(BoardForms& board);
void AddHddDozerPages(BoardForms& board);
void AddMonitorPages(BoardForms& board);
void AddSecurityPages(BoardForms& board);
void AddBootPages(BoardForms& board);
void AddExitPages(BoardForms& board);

}  // namespace foyer::reference
