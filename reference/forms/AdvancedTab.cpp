// The Advanced tab: the board's devices, and the way to other drivers' forms.
#include "reference/forms/BoardForms.h"

namespace foyer::reference {
namespace {

void AddProcessor(BoardForms& board, const Page& page) {
  Switch(page, "Multithreading", SETUP(HyperThreading), true).ResetRequired().Help("Runs two threads on each core.");
  page.OneOf("Active Cores", SETUP(ActiveCores))
      .Options({"All", "1", "2", "3"})
      .Default(0)
      .ResetRequired()
      .Help("How many of the processor's cores are used.");
  Switch(page, "Virtualization", SETUP(Virtualization), true).Help("Hardware support for virtual machines.");
  Switch(page, "CPU Sleep States", SETUP(CpuSleepStates), true).Help("Lets idle cores switch off to save power.");
}

void AddChipset(BoardForms& board, const Page& page) {
  enum PrimaryDisplay : uint8_t { Auto, Integrated };
  const Item graphics = Switch(page, "Integrated Graphics", SETUP(IntegratedGraphics), true)
                            .ResetRequired()
                            .Help("The graphics built into the processor.");
  const Item primary = page.OneOf("Primary Display", SETUP(PrimaryDisplay))
                           .Options({"Auto", "Integrated Graphics", Verbatim("PCI Express")})
                           .Default(Auto)
                           .Help("The adapter that shows the power-on screen.");
  primary.NoSubmitIf(primary == Integrated && graphics == 0, "The primary display must not be disabled.");

  const Block withGraphics = page.SuppressIf(graphics == 0);
  withGraphics.OneOf("Shared Memory", SETUP(SharedGraphicsMemory))
      .Options({"Auto", "64 MB", "128 MB", "256 MB", "512 MB"})
      .Default(0)
      .Help("Memory set aside for the integrated graphics.");
  withGraphics.OrderedList("Display Port Order", SETUP(DisplayOrder))
      .Options({"HDMI", Verbatim("DisplayPort"), "DVI"}, 1)
      .DefaultBytes(EFI_IFR_TYPE_BUFFER, {1, 2, 3})
      .Help("The order in which the outputs are searched for a monitor.");

  Switch(page, "IOMMU", SETUP(IommuSupport), true).Help("Keeps devices out of memory that is not theirs.");
  Switch(page, "Onboard LAN", SETUP(OnboardLan), true).Help("The board's own network adapter.");
  Switch(page, "Onboard Audio", SETUP(OnboardAudio), true).Help("The board's own sound device.");
  page.Numeric("Debug Port", SETUP(DebugPort))
      .Range(0x80, 0xFFF)
      .Display(EFI_IFR_DISPLAY_UINT_HEX)
      .Default(0x80)
      .Help("The I/O address, in hexadecimal, to which power-on codes are sent.");
}

void AddStorage(BoardForms& board, const Page& page) {
  const Item controller =
      Switch(page, "SATA Controller", SETUP(SataController), true).Help("Switches all SATA ports on or off.");
  const Block enabled = page.GrayOutIf(controller == 0);
  enabled.OneOf("SATA Mode", SETUP(SataMode))
      .Option("IDE", 0)
      .Option("AHCI", 1)
      .Option("RAID", 12)
      .Default(1)
      .ResetRequired()
      .Help("An installed system may not start after this is changed.");
  enabled.Checkbox("Hot Plug", SETUP(SataHotPlug)).Default(false).Help("Allows disks to be changed while running.");
  enabled.Checkbox("S.M.A.R.T.", SETUP(SataSmart)).Default(true).Help("Warns of a disk that is about to fail.");
  enabled.Numeric("Spin-Up Delay", SETUP(DiskSpinUpDelay))
      .Range(0, 30, 5)
      .Default(0)
      .Help("Seconds to wait for slow disks at power-on.");
  const VarStore setup = board.Store(FixedVariable::Setup);
  for (size_t port = 0; port < std::size(SetupVariable{}.SataPortOff); ++port) {
    enabled.OneOf(Verbatim("SATA3_" + std::to_string(port)), setup.At(offsetof(SetupVariable, SataPortOff) + port, 1))
        .Options({"Enabled", "Disabled"})
        .Default(0)
        .ResetRequired()
        .Help("Takes the port out of service from the next start on. A disk on it is then not seen.");
  }
}

/// The driver recognises these prompts, and shows the five questions as one row with a time picker.
void AddRtcAlarm(BoardForms& board, const Page& page) {
  const Item alarm =
      Switch(page, "RTC Alarm Power On", SETUP(RtcAlarm), false).Help("Switches the computer on at a set time.");
  const Block enabled = page.SuppressIf(alarm == 0);
  enabled.Numeric(Prefixed("  ", "RTC Alarm Date"), SETUP(RtcAlarmDay)).Range(0, 31).Default(0);
  enabled.Numeric(Prefixed("  ", "RTC Alarm Hour"), SETUP(RtcAlarmHour)).Range(0, 23).Default(0);
  enabled.Numeric(Prefixed("  ", "RTC Alarm Minute"), SETUP(RtcAlarmMinute)).Range(0, 59).Default(0);
  enabled.Numeric(Prefixed("  ", "RTC Alarm Second"), SETUP(RtcAlarmSecond)).Range(0, 59).Default(0);
}

void AddPower(BoardForms& board, const Page& page) {
  Switch(page, "Suspend to RAM", SETUP(SuspendToRam), true).Help("Allows the computer to sleep.");
  const Item deepSleep = Switch(page, "Deep Sleep", SETUP(DeepSleep), false)
                             .Help("Uses less power when off, but only the power button and the alarm can wake it.");
  page.OneOf("After Power Loss", SETUP(AfterPowerLoss))
      .Options({"Off", "On", "Last State"})
      .Default(0)
      .Help("What the computer does when the power comes back.");
  const Block awake = page.GrayOutIf(deepSleep == 1);
  Switch(awake, "Wake on LAN", SETUP(WakeOnLan), false).Help("Lets the network switch the computer on.");
  Switch(awake, "Wake on Keyboard", SETUP(WakeOnKeyboard), false).Help("Lets a key switch the computer on.");
  AddRtcAlarm(board, page);
}

}  // namespace

void AddAdvancedPages(BoardForms& board) {
  const auto subPage = [&](const Text& title, const Text& help, const EFI_GUID& icon) {
    return board.SubPage(board.AdminOnly(board.Advanced), title, help, icon);
  };
  AddProcessor(board, subPage("CPU Configuration", "Cores, threads and sleep states.", Picture::MenuIconProcessor1024));
  AddChipset(board, subPage("Chipset Configuration", "Graphics and onboard devices.", Picture::MenuIconChipset1024));
  AddStorage(board, subPage("Storage Configuration", "The SATA ports and their disks.", Picture::MenuIconStorage1024));
  AddPower(board, subPage("Power Management", "Sleeping and waking up.", Picture::MenuIconPower1024));

  const Page drivers =
      subPage("Device Drivers", "The settings of other drivers and add-in cards.", Picture::MenuIconNetwork1024);
  board.Template(drivers, FixedVariable::DynamicPageCount).Goto("", drivers.Id);
}

}  // namespace foyer::reference
