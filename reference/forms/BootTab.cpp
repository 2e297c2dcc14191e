// The Boot tab: the order of the boot options, and what power-on looks like.
#include "reference/forms/BoardForms.h"

namespace foyer::reference {
namespace {

void AddBootOrder(BoardForms& board, const Page& page) {
  const Text help = "The computer tries the options in this order.";
  page.Subtitle("Boot Option Priorities");
  board.Priorities(board.AdminOnly(page), FixedVariable::BootManager, FixedVariable::BootOrder, "Boot Option #%d",
                   help);

  const Page group = board.NewPage("Boot Option Priorities");
  board.Template(board.AdminOnly(page), FixedVariable::LegacyGroupCount)
      .Goto("", group.Id)
      .Help(WithIcon(Picture::MenuIconStorage1024, "The order of the legacy devices of this kind."));
  board.Priorities(group, FixedVariable::LegacyDeviceCount, FixedVariable::LegacyDevOrder, "Boot Option #%d", help);

  board.Priorities(board.AdminOnly(page), FixedVariable::DriverManager, FixedVariable::DriverOrder, "Driver Option #%d",
                   "Drivers are loaded in this order, before booting.");
}

/// The power-on settings can be marked as favourites; the board's driver lists them by these prompts.
constexpr const char* FavoritePrompts[] = {
    "Setup Prompt Timeout", "Bootup Num-Lock", "Full Screen Logo", "Boot Beep", "Fast Boot", "Boot From Onboard LAN"};

void AddPowerOn(BoardForms& board, const Block& in) {
  in.Numeric("Setup Prompt Timeout", board.Store(FixedVariable::Timeout).At(0, sizeof(uint16_t)))
      .Default(5)
      .Help("Seconds to wait for a hot key. 65535 waits for ever.");
  in.OneOf("Bootup Num-Lock", SETUP(NumLock))
      .Option("On", 1)
      .Option("Off", 0)
      .Default(1)
      .Help("The state of the numeric keypad after power-on.");
  const Field quietBoot = FIELD_OF(board.Store(FixedVariable::BrowserSettings), BrowserSettings, QuietBoot);
  Switch(in, "Full Screen Logo", quietBoot, false).Help("Shows the logo in place of the power-on messages.");
  Switch(in, "Boot Beep", SETUP(BootBeep), false).Help("Beeps once when the self-test has passed.");
  const Item fastBoot = Switch(in, "Fast Boot", SETUP(FastBoot), false).Help("Starts only the devices needed to boot.");
  Switch(in.SuppressIf(fastBoot == 1), "Boot From Onboard LAN", SETUP(NetworkBoot), false)
      .Help("Allows starting a system from the network.");
}

}  // namespace

void AddBootPages(BoardForms& board) {
  AddBootOrder(board, board.Boot);
  Heading(board.Boot, "Power-On");
  AddPowerOn(board, board.AdminOnly(board.Boot));

  // The favourites page holds every item that can be marked; setup shows only those that are.
  AddPowerOn(board, board.AdminOnly(board.Favorites));
  for (size_t index = 0; index < std::size(FavoritePrompts); ++index) {
    board.Export("Favorite" + std::to_string(index), FavoritePrompts[index]);
  }
}

}  // namespace foyer::reference
