// The Tools tab.
#include "platform/SetupVariable.h"
#include "platform/protocols/BoardNetwork.h"
#include "platform/protocols/GwtSchedule.h"
#include "reference/forms/BoardForms.h"

namespace foyer::reference {

namespace {

/// The administrator's tools: the drivers' health, the shell, and the firmware's update and backup.
void AddMaintenance(BoardForms& board) {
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
      .Help(WithIcon(Picture::MenuIconBoot1024,
                     "Starts the shell that the firmware carries, or else Shell.efi from a disk or a USB drive."));

  const Block flash = board.AdminOnly(board.Tools);
  flash.Action("Update Firmware from a Disk")
      .Id(BoardQuestion::FlashUtility)
      .Interactive()
      .Help("Looks for firmware images of this board on the disks and USB drives, and programs the one you choose.");
  flash.Action("Back Up Firmware to the Other Chip")
      .Id(BoardQuestion::FlashBackup)
      .Interactive()
      .Help("Copies the firmware of the chip that the board started from to its other chip, after a restart.");
  // The flash service's own message, which it shows in Foyer's box.
  board.Export("FlashRestored", Text("The flash chip did not take the new firmware, so the firmware that it held "
                                     "before has been written back."));
}

/// The internet update of the firmware, and the download server that it takes the firmware from.
void AddOnlineUpdate(BoardForms& board) {
  // The downloads read the network settings through the browser, which knows a store by the questions on it.
  const VarStore network = board.Set.BufferStore("NetConfigData", BoardVariableGuid, sizeof(NetConfigData));
  const Page update = board.SubPage(board.AdminOnly(board.Tools), "Update Firmware Online",
                                    "Looks for newer firmware of this board on the internet, and installs it.",
                                    Picture::MenuIconChipset1024);
  update.OneOf("Download Server", FIELD_OF(network.Initial(), NetConfigData, ServerChoice))
      .Options({"Maker's Server", "Backup Server", "Web Server", "China Server", "Nearest Server"})
      .Default(0)
      .Help("Where the firmware is downloaded from. If a download fails, try another server.");
  update.Action("Update Firmware Now")
      .Id(BoardQuestion::Skyburn)
      .Interactive()
      .Help(
          "Shows the latest firmware's version and what it changes, and installs it if you agree. The system then "
          "restarts.");
}

/// The drivers that the board offers for download, and those on its support disc.
void AddOnlineDrivers(BoardForms& board) {
  const Page online = board.SubPage(board.Tools, "Drivers Online",
                                    "Downloads drivers for an operating system, or copies them from the support disc.",
                                    Picture::MenuIconChipset1024);
  online.Action("Download LAN Driver")
      .Id(BoardQuestion::KitloaderLan)
      .Interactive()
      .Help("Downloads the network driver and the support files for the system of your choice to a disk.");
  online.Action("Download SATA Driver")
      .Id(BoardQuestion::KitloaderSata)
      .Interactive()
      .Help("Downloads the storage controller's drivers for the system of your choice to a disk.");
  online.Action("Copy SATA Driver to USB Disk")
      .Id(BoardQuestion::CopyDriver)
      .Interactive()
      .Help("Copies the storage drivers of the support disc to a USB disk, for an operating system's installer.");
}

}  // namespace

void AddToolsPages(BoardForms& board) {
  AddMaintenance(board);
  board.Tools.Action("Boardscope")
      .Id(BoardQuestion::ShowBoardscope)
      .Interactive()
      .Help(WithIcon(Picture::MenuIconBoard1024, "Shows the board, and what sits in each of its slots and ports."));
  AddOnlineUpdate(board);
  AddOnlineDrivers(board);

  // The schedule's editor reads and writes it through the browser, which knows a store by the questions on it.
  const VarStore schedule = board.Set.BufferStore("KelmarTimerSmiData", SetupVariableGuid, sizeof(ScheduleBitmap));
  board.Hidden(schedule.Initial().At(0, sizeof(uint32_t)));
  board.Tools.Action(Verbatim("GWT(Gatewatch)"))
      .Id(BoardQuestion::GwtSchedule)
      .Interactive()
      .Help("Sets the hours of the week in which internet access is restricted. The schedule lasts once you save it.");

  board.Tools.Action("Save User Profile")
      .Id(BoardQuestion::SaveProfile)
      .Interactive()
      .Help("Keeps the current settings under a name of your choice.");
  // A profile also holds the settings that a user may not change.
  board.AdminOnly(board.Tools)
      .Action("Load User Profile")
      .Id(BoardQuestion::LoadProfile)
      .Interactive()
      .Help("Brings back the saved profile. The change lasts once you save it.");
  board.Tools.Action("UEFI Helpline")
      .Id(BoardQuestion::Helpline)
      .Interactive()
      .Help(WithIcon(Picture::MenuIconMail1024,
                     "Sends a request for help to the support team, with this system's configuration."));
  const Block files = board.AdminOnly(board.Tools);
  files.Action("Save Profile to Disk")
      .Id(BoardQuestion::SaveProfileToDisk)
      .Interactive()
      .Help(WithIcon(Picture::MenuIconSave1024,
                     "Writes the current settings as a profile file to a disk or a USB drive."));
  files.Action("Load Profile from Disk")
      .Id(BoardQuestion::LoadProfileFromDisk)
      .Interactive()
      .Help(WithIcon(Picture::MenuIconDefaults1024,
                     "Takes the settings from a profile file of this board and firmware. They last only if saved."));
}

}  // namespace foyer::reference
