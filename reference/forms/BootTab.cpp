// The Boot tab: the order of the boot options, the devices that the user has named, and what power-on looks like.
#include "board/bootnames/NamedBoot.h"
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

/// The menu of named devices before boot, and the eight slots. The board's named-boot driver writes each slot's
/// prompt, and opens the slot menu when one is chosen.
void AddNamedBoot(BoardForms& board) {
  const Page page = board.SubPage(board.AdminOnly(board.Boot), "Named Boot Devices",
                                  "Gives boot devices names of your own, to pick one from a menu before booting.",
                                  Picture::MenuIconStorage1024);
  const Item menu = Switch(page, "Named Boot Menu", SETUP(NamedBootPopup), false)
                        .Help("Before booting, shows the named devices that are present and boots the one you pick.");
  const Block shown = page.SuppressIf(menu == 0);
  const Item countdown = Switch(shown, "Menu Countdown", SETUP(NamedBootCountdown), true)
                             .Help("Boots the default device by itself when the time has run out.");
  shown.SuppressIf(countdown != 1)
      .Numeric("Countdown Seconds", SETUP(NamedBootSeconds))
      .Range(1, 60)
      .Default(5)
      .Help("How long the menu waits before it boots the default device.");

  Heading(page, "Device Names");
  const Text free = "Not named";
  board.Export("NamedBootFree", free);
  for (size_t slot = 0; slot < NamedBootSlotCount; ++slot) {
    const Text prompt = Prefixed(std::to_string(slot + 1) + ". ", free);
    board.Export("NamedBootSlot" + std::to_string(slot), prompt);
    page.Action(prompt)
        .Id(static_cast<uint16_t>(BoardQuestion::NamedBootSlot0) + slot)
        .Interactive()
        .Help("Names a device, or sets a named one as the default, renames or deletes it.");
  }
}

}  // namespace

void AddBootPages(BoardForms& board) {
  AddBootOrder(board, board.Boot);
  AddNamedBoot(board);
  board.Export("UsbBootMenuTitle", "USB Drives");
  board.AdminOnly(board.Boot)
      .Action("Boot Once from a USB Drive")
      .Id(BoardQuestion::UsbBootMenu)
      .Interactive()
      .Help("Lists the USB drives that the computer can start from. The next start boots the one you choose.");
  Heading(board.Boot, "Power-On");
  AddPowerOn(board, board.AdminOnly(board.Boot));

  // The favourites page holds every item that can be marked; setup shows only those that are.
  AddPowerOn(board, board.AdminOnly(board.Favorites));
  for (size_t index = 0; index < std::size(FavoritePrompts); ++index) {
    board.Export("Favorite" + std::to_string(index), FavoritePrompts[index]);
  }
}

}  // namespace foyer::reference
