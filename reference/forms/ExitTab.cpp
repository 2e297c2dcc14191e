// The Exit tab: saving, discarding, defaults, and booting one device straight away.
#include "reference/forms/BoardForms.h"

namespace foyer::reference {

void AddExitPages(BoardForms& board) {
  const Page& page = board.Exit;
  const auto item = [&](const Block& in, ExitAction action, const Text& prompt, const Text& help) {
    board.Marked(in, BoardVariable::ExitItems, action).Goto(prompt, page.Id).Help(help);
  };
  const auto saving = [](const Text& help) { return WithIcon(Picture::MenuIconSave1024, help); };
  const auto defaults = [](const Text& help) { return WithIcon(Picture::MenuIconDefaults1024, help); };

  using enum ExitAction;
  item(page, SaveAndExit, "Save Changes and Exit", "Saves, and restarts only if a setting needs it.");
  item(page, DiscardAndExit, "Discard Changes and Exit", "Leaves setup without saving. Esc does the same.");
  item(page, SaveChangesAndReset, "Save Changes and Reset", "Saves and restarts the computer. F10 does the same.");
  item(page, DiscardAndReset, "Discard Changes and Reset", "Restarts the computer without saving.");
  item(page, SaveChanges, "Save Changes", saving("Saves, and stays in setup."));
  item(page, DiscardChanges, "Discard Changes", defaults("Goes back to the saved settings. F7 does the same."));
  item(board.AdminOnly(page), LoadDefaults, "Load UEFI Defaults",
       defaults("Goes back to the factory settings. F9 does the same."));
  item(board.AdminOnly(page), SaveUserDefaults, "Save as User Defaults",
       saving("Keeps a copy of the current settings, without the passwords."));
  item(board.AdminOnly(page), RestoreUserDefaults, "Restore User Defaults",
       defaults("Goes back to the settings that were saved as user defaults."));

  Heading(page, "Boot Override");
  board.Template(page, FixedVariable::BootNowCount)
      .Goto("", page.Id)
      .Help(WithIcon(Picture::MenuIconBoot1024, "Boots this device now, without changing the boot order."));
}

}  // namespace foyer::reference
