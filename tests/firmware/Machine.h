// A PC in the test's own process: UEFI firmware, the reference board and the driver, with the keyboard in the test's
// hands.
//
// Firmware code runs on a stack of its own, and only inside the calls that answer `Machine&`. They return when it is
// idle, which is when it has been asking for input in vain for a fifth of a second, or when it has booted, reset,
// halted or returned. In between, a test may call any function of the driver or the board directly, as long as that
// function waits for no key and ends no run; for those that do, there is `Run`.
//
// Declare the machine first: whatever owns pool must be gone before it, and before its next power-on.
#pragma once

#include <functional>
#include <memory>

#include "graphics/Geometry.h"
#include "platform/SetupVariable.h"
#include "tests/firmware/devices/Chipset.h"
#include "tests/firmware/devices/Disk.h"
#include "tests/firmware/devices/Display.h"
#include "tests/firmware/devices/Keyboard.h"
#include "tests/firmware/devices/TextScreen.h"
#include "tests/firmware/kernel/Acpi.h"
#include "tests/firmware/kernel/Images.h"
#include "tests/firmware/kernel/Nvram.h"
#include "tests/firmware/kernel/Pool.h"
#include "tests/firmware/kernel/RunState.h"
#include "tests/firmware/kernel/StatusCodes.h"
#include "tests/firmware/kernel/Volume.h"

namespace foyer::test {

/// When the consoles are there. `KeyboardAfterEntry` has the displays before the driver starts and the keyboard just
/// before boot-device selection, as a USB keyboard that is found late.
enum class ConsoleArrival { BeforeEntry, AfterEntry, KeyboardAfterEntry, Never };

/// What is in use at one moment. Two of them tell whether something was left behind in between.
struct Census {
  size_t PoolBlocks, PoolBytes, Protocols, Events, PackageLists, PackageNotifications, KeyNotifications, OpenFiles;
  bool operator==(const Census&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Census& census);

class Machine {
 public:
  /// Switched off, with empty NVRAM and no disks.
  Machine();
  ~Machine();

  // Its parts. What a real machine keeps without power stays, as do the test's settings; logs start anew at power-on.
  test::Pool Pool;
  test::Nvram Nvram;
  test::Volume Volume;
  test::Keyboard Keyboard;
  test::TextScreen Text;
  test::Display Display;
  test::Chipset Chipset;
  test::Images Images;
  test::Acpi Acpi;
  test::StatusCodes StatusCodes;
  ConsoleArrival Consoles = ConsoleArrival::BeforeEntry;

  /// Plugs a disk in, also while the machine runs.
  Disk& AddDisk(DiskOptions options = {});
  /// Leaves out a driver of the reference board.
  Machine& Without(std::string_view boardDriver);
  /// Whoever tries to install this protocol fails with EFI_OUT_OF_RESOURCES, the firmware itself included.
  Machine& Without(const EFI_GUID& protocol);
  /// Runs at every power-on, between the board's drivers and the driver's entry: the place for a test's own drivers.
  Machine& BeforeEntry(std::function<void()> hook);
  /// Runs at every power-on, between a successful entry and boot-device selection.
  Machine& AfterEntry(std::function<void()> hook);

  // Each of these cuts the power first, so that every global of the driver and the board has its initial value.
  /// The firmware alone, with the support library pointed at it. Cheap.
  Machine& StartFirmware();
  /// The firmware and the board's drivers.
  Machine& StartBoard();
  /// Those, the `BeforeEntry` hooks and the driver's entry; see `EntryStatus`.
  Machine& StartDriver();
  /// Those, the `AfterEntry` hooks and boot-device selection. With a boot timeout, it is idle on the POST screen.
  Machine& PowerOn();
  Machine& PowerOff();

  /// Runs `code` as firmware, on top of whatever is idle now. If it waits for input, keys go to it until it returns.
  Machine& Run(std::function<void()> code);
  /// Lets the firmware go on until it is idle again, after a test has changed something under it.
  Machine& Settle();
  Machine& Press(Keystroke key, int times = 1);
  Machine& Press(std::initializer_list<Keystroke> keys);
  Machine& Type(std::u16string_view text);
  /// Lets at least this much virtual time pass, unless the run ends first. Timers fire even when no code is running.
  Machine& Wait(double seconds);
  /// Like `Wait`, but also stops firmware that is busy, as in the middle of a long operation.
  Machine& RunFor(double seconds);

  // Working the setup screen; defined in tests/support/. A step that cannot be taken fails the test and says why.
  /// From the power-on screen; it switches the machine on if need be.
  Machine& EnterSetup();
  /// Goes to the tab with this title, or follows the current page's row with this prompt, by keyboard.
  Machine& Open(std::u16string_view name);
  /// Moves the focus to the current page's row with this prompt.
  Machine& Focus(std::u16string_view prompt);
  /// Opens a question's list, and picks an option from it.
  Machine& Choose(std::u16string_view prompt, std::u16string_view option);
  /// Picks an entry of the list that is open.
  Machine& Pick(std::u16string_view entry);
  /// Presses the button with this label in the message box that is open.
  Machine& Answer(std::u16string_view label);

  // The mouse, in screen pixels.
  Machine& MoveMouse(Point to);
  Machine& Click(Point at);
  /// Clicks the middle of a text on the screen.
  Machine& Click(std::u16string_view text);
  Machine& DoubleClick(Point at);
  Machine& RightClick();
  Machine& Drag(Point from, Point to);
  /// Positive towards the user.
  Machine& Wheel(int notches);

  /// Whether one line of text can be read on the graphical screen; see tests/support/ScreenText.h.
  bool Shows(std::u16string_view text) const;
  /// The title of setup's current page, the prompts of its rows that no condition hides, and that of the focused row.
  std::u16string PageTitle() const;
  std::vector<std::u16string> Rows() const;
  std::u16string FocusedRow() const;
  /// The prompts of the current page's rows that the arrow keys bring the focus to, from the top.
  std::vector<std::u16string> ReachableRows();
  /// Whether the row with this prompt is in view, with this text to its right.
  bool ShowsValue(std::u16string_view prompt, std::u16string_view value) const;
  /// The `Setup` variable in NVRAM.
  SetupVariable StoredSetup() const;

  /// Brings in the keyboard and the screens, for `ConsoleArrival::Never`. Call it from firmware code.
  void ConnectConsoles();

  RunState State() const;
  bool IsIdle() const { return State() == RunState::Idle; }
  /// Whether the code that was started last has come to its end.
  bool HasReturned() const { return State() == RunState::Returned; }
  bool HasBooted() const { return State() == RunState::Booted; }
  bool WasReset() const { return State() == RunState::Reset; }
  bool IsHalted() const { return State() == RunState::Halted; }
  EFI_RESET_TYPE ResetType() const;
  EFI_STATUS EntryStatus() const { return entryStatus_; }
  /// What boot-device selection answered, once it has returned.
  EFI_STATUS BootStatus() const { return bootStatus_; }
  /// Virtual seconds since power-on.
  double Now() const;

  EFI_SYSTEM_TABLE* SystemTable();
  Census TakeCensus() const;
  /// How often the protocol has been installed, or the event group signalled, since power-on.
  size_t TimesSignalled(const EFI_GUID& guid) const;
  /// Whether some string of the HII database, in any language, contains the text.
  bool HiiHolds(std::u16string_view text) const;

 private:
  struct Internals;

  void ConnectDisplays();
  void StartBoardDrivers();
  void EnterDriver();

  std::unique_ptr<Internals> internals_;
  EFI_STATUS entryStatus_ = EFI_NOT_STARTED;
  EFI_STATUS bootStatus_ = EFI_NOT_STARTED;
};

/// Bare firmware that stays up from one call to the next, for fuzz targets. Only one machine has power at a time, so it
/// starts anew if another has been on since.
Machine& SharedFirmware();

}  // namespace foyer::test
