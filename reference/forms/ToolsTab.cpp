// The Tools tab.
#include "reference/forms/BoardForms.h"

namespace foyer::reference {

void AddToolsPages(BoardForms& board) {
  const Page drivers = board.SubPage(board.AdminOnly(board.Tools), "Driver Health",
                                     "Shows and repairs the faults that drivers report.", Picture::MenuIconChipset1024);
  const Page controllers = board.NewPage("Driver Health");
  board.Template(drivers, FixedVariable::DriverHealthCount)
      .Goto("", controllers.Id)
      .Help("Lists the devices of this driver.");
  board.Template(controllers, FixedVariable::DriverHealthControllerCount)
      .Goto("", controllers.Id)
      .Help("Shows this device's messages, and repairs it if needed.");

  board.Marked(board.AdminOnly(board.Tools), BoardVariable::ShellItem, 1)
      .Goto("Launch EFI Shell", board.Tools.Id)
      .Help(WithIcon(Picture::MenuIconBoot1024, "Starts Shell.efi from a disk or a USB drive."));

  board.Tools.Action("Save User Profile")
      .Id(BoardQuestion::SaveProfile)
      .Interactive()
      .Help("Keeps the current settings under a name of your choice.");
  board.Tools.Action("Load User Profile")
      .Id(BoardQuestion::LoadProfile)
      .Interactive()
      .Help("Brings back the saved profile. The change lasts once you save it.");
  const Block flash = board.AdminOnly(board.Tools);
  flash.Action("Update Firmware from a Disk")
      .Id(BoardQuestion::FlashUtility)
      .Interactive()
      .Help("Looks for firmware images of this board on the disks and USB drives, and programs the one you choose.");
  flash.Action("Back Up Firmware to the Other Chip")
      .Id(BoardQuestion::FlashBackup)
      .Interactive()
      .Help("Copies the firmware of the chip that the board started from to its other chip, after a restart.");
  const Block files = board.AdminOnly(board.Tools);
  files.Action("Save Settings to File")
      .Id(BoardQuestion::SaveSettingsToFile)
      .Interactive()
      .Help(WithIcon(Picture::MenuIconSave1024,
                     "Writes the settings as they stand now to a file on a disk or a USB drive."));
  files.Action("Load Settings from File")
      .Id(BoardQuestion::LoadSettingsFromFile)
      .Interactive()
      .Help(WithIcon(Picture::MenuIconDefaults1024,
                     "Takes the settings from a file that was saved here. They last only if saved."));
}

}  // namespace foyer::reference
