/*
 * Builds a UEFI machine inside the test process and drives it. StartFirmware cuts the power of
 * whichever machine is live, creates a fresh Firmware, publishes its parts through gLive and
 * powers them on; StartBoard, StartDriver and PowerOn then run successively more code on top of
 * that. Input and time go through the Runner, which executes firmware code until it is idle or its
 * run ends. Disks, hooks and omissions outlive a power cycle, while everything in Firmware is
 * destroyed with the power.
 */
#include "tests/firmware/Machine.h"

#include <algorithm>
#include <ostream>
#include <zlib.h>

#include "core/Driver.h"
#include "core/lib/Services.h"
#include "reference/board/Board.h"
#include "tests/firmware/hii/Database.h"
#include "tests/firmware/hii/Font.h"
#include "tests/firmware/hii/Routing.h"
#include "tests/firmware/kernel/Events.h"
#include "tests/firmware/kernel/Globals.h"
#include "tests/firmware/kernel/Handles.h"
#include "tests/firmware/kernel/Runner.h"
#include "tests/firmware/kernel/Utilities.h"

namespace foyer::test {
namespace {

// The major version is in the upper 16 bits and the minor in the lower: 2 and 70 stand for UEFI
// 2.7.
constexpr uint32_t UefiRevision = 2 << 16 | 70;

/// What exists only while there is power.
struct Firmware {
  test::Runner Runner;
  test::Events Events;
  test::Handles Handles;
  HiiDatabase Hii;
  std::vector<EFI_CONFIGURATION_TABLE> ConfigurationTables;
  EFI_BOOT_SERVICES Boot{.Hdr = {.Revision = UefiRevision, .HeaderSize = sizeof(Boot)}};
  EFI_RUNTIME_SERVICES Runtime{.Hdr = {.Revision = UefiRevision, .HeaderSize = sizeof(Runtime)}};
  // The table points at its sibling members, so a Firmware must stay where it was constructed;
  // building it in place with emplace ensures that.
  EFI_SYSTEM_TABLE Table{.Hdr = {.Revision = UefiRevision, .HeaderSize = sizeof(Table)},
                         .FirmwareVendor = u"Host firmware",
                         .RuntimeServices = &Runtime,
                         .BootServices = &Boot};

  // Replaces, adds or, with a null table, removes the entry for a GUID. The vector may move its
  // storage when it grows, so count and address are published again after every change.
  EFI_STATUS InstallConfigurationTable(const EFI_GUID* guid, void* table) {
    const size_t removed =
        std::erase_if(ConfigurationTables, [guid](const auto& entry) { return entry.VendorGuid == *guid; });
    if (table != nullptr) ConfigurationTables.push_back({*guid, table});
    Table.NumberOfTableEntries = ConfigurationTables.size();
    Table.ConfigurationTable = ConfigurationTables.data();
    // Only removing what was not there is an error.
    return table != nullptr || removed != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
  }

  // The exit group is signalled before the run ends as booted. There is no status to return,
  // because control does not come back from End.
  EFI_STATUS ExitBootServices(EFI_HANDLE, UINTN) {
    Events.SignalGroup(ExitBootServicesGroup);
    Runner.End(RunState::Booted);
  }

  void ResetSystem(EFI_RESET_TYPE type, EFI_STATUS, UINTN, const void*) {
    Runner.ResetType = type;
    Runner.End(RunState::Reset);
  }

  static EFI_STATUS CalculateCrc32(const void* data, UINTN size, uint32_t* crc) {
    if (data == nullptr || size == 0 || crc == nullptr) return EFI_INVALID_PARAMETER;
    *crc = crc32_z(0, static_cast<const uint8_t*>(data), size);
    return EFI_SUCCESS;
  }

  // Service turns a member into a plain function that finds its object through gLive, so these
  // entries work only after MakeLive has named this Firmware. CalculateCrc32 is static and needs
  // no such detour.
  Firmware() {
    Boot.InstallConfigurationTable = Service<&Firmware::InstallConfigurationTable>;
    Boot.ExitBootServices = Service<&Firmware::ExitBootServices>;
    Boot.CalculateCrc32 = CalculateCrc32;
    // CopyMem must cope with overlapping buffers, hence memmove.
    Boot.CopyMem = [](void* destination, const void* source, UINTN size) { std::memmove(destination, source, size); };
    // SetMem takes the size before the value, the reverse of memset.
    Boot.SetMem = [](void* buffer, UINTN size, uint8_t value) { std::memset(buffer, value, size); };
    Runtime.ResetSystem = Service<&Firmware::ResetSystem>;
  }
};

// Sets one gLive pointer per argument, chosen by the argument's static type, which must be the
// very type that callers name in The.
template <typename... Parts>
void MakeLive(Parts&... parts) {
  ((gLive<Parts> = &parts), ...);
}

uint64_t ToTicks(double seconds) { return static_cast<uint64_t>(seconds * Second); }

}  // namespace

struct Machine::Internals {
  // A list, because AddDisk hands out references that must survive the adding of further disks.
  std::list<Disk> Disks;
  std::vector<std::string> DriversLeftOut;
  std::vector<EFI_GUID> ProtocolsLeftOut;
  std::vector<std::function<void()>> BeforeEntry, AfterEntry;
  std::optional<Firmware> Powered;

  // Gives access to what needs power. There is no Firmware to refer to when the machine is off, so
  // this cannot merely complain and go on.
  Firmware& Live() {
    if (!Powered) Die("the machine is switched off");
    return *Powered;
  }
};

std::ostream& operator<<(std::ostream& out, const Census& census) {
  return out << census.PoolBlocks << " blocks of " << census.PoolBytes << " bytes, " << census.Protocols
             << " protocols, " << census.Events << " events, " << census.PackageLists << " package lists, "
             << census.PackageNotifications << " package notifications, " << census.KeyNotifications
             << " key notifications, " << census.OpenFiles << " open files";
}

Machine::Machine() : internals_(std::make_unique<Internals>()) {}

Machine::~Machine() { PowerOff(); }

Disk& Machine::AddDisk(DiskOptions options) {
  // The size is read before the disk is added, so the first disk gets index 0.
  Disk& disk = internals_->Disks.emplace_back(std::move(options), internals_->Disks.size());
  if (internals_->Powered) disk.PowerOn();
  return disk;
}

Machine& Machine::Without(std::string_view boardDriver) {
  const auto drivers = reference::BoardDrivers();
  // Catches a misspelt name here; otherwise the driver would silently stay in.
  if (std::ranges::count(drivers, boardDriver, &reference::BoardDriver::Name) == 0)
    Complain("the board has no driver named " + std::string(boardDriver));
  internals_->DriversLeftOut.emplace_back(boardDriver);
  return *this;
}

Machine& Machine::Without(const EFI_GUID& protocol) {
  internals_->ProtocolsLeftOut.push_back(protocol);
  return *this;
}

Machine& Machine::BeforeEntry(std::function<void()> hook) {
  internals_->BeforeEntry.push_back(std::move(hook));
  return *this;
}

Machine& Machine::AfterEntry(std::function<void()> hook) {
  internals_->AfterEntry.push_back(std::move(hook));
  return *this;
}

Machine& Machine::PowerOff() {
  // Going on would do harm when this machine is off but another is live: it would restore the
  // globals and clear gLive under that one.
  if (!internals_->Powered) return *this;
  // The running code's Runner is part of the Firmware that is destroyed below.
  if (The<Runner>().IsInside()) Die("firmware code cannot switch its own machine off");
  // The devices go down while the Firmware still exists, and the pool only after it is gone. gLive
  // is cleared last, which tells StartFirmware that no machine has power.
  for (Disk& disk : internals_->Disks) disk.PowerOff();
  Keyboard.PowerOff();
  Nvram.PowerOff();
  internals_->Powered.reset();
  Pool.PowerOff();
  RestoreFirmwareGlobals();
  gLive<Machine> = nullptr;
  return *this;
}

Machine& Machine::StartFirmware() {
  // The live machine may be this one or another; there is one set of globals, so only one can have
  // power.
  if (gLive<Machine> != nullptr) The<Machine>().PowerOff();
  RestoreFirmwareGlobals();
  // Reset here so that a run which ends before the entry or boot-device selection returns does not
  // show the previous run's results.
  entryStatus_ = bootStatus_ = EFI_NOT_STARTED;
  Firmware& firmware = internals_->Powered.emplace();
  // Must precede the PowerOn calls, since parts reach each other through The.
  MakeLive(*this, Pool, Nvram, Volume, Keyboard, Text, Display, Chipset, Images, Acpi, StatusCodes);
  MakeLive(firmware, firmware.Runner, firmware.Events, firmware.Handles, firmware.Hii);
  firmware.Runner.State = RunState::Returned;

  firmware.Events.PowerOn(firmware.Boot);
  firmware.Handles.PowerOn(firmware.Boot, internals_->ProtocolsLeftOut);
  Pool.PowerOn(firmware.Boot);
  Nvram.PowerOn(firmware.Runtime);
  Chipset.PowerOn();
  StatusCodes.PowerOn();
  Volume.PowerOn();
  Images.PowerOn(firmware.Table);
  Acpi.PowerOn(firmware.Boot);
  firmware.Hii.PowerOn();
  InstallHiiFont();
  InstallConfigRouting();
  InstallUtilityProtocols();
  for (Disk& disk : internals_->Disks) disk.PowerOn();
  Text.PowerOn();
  Display.PowerOn();
  // AfterEntry and the late keyboard are dealt with in PowerOn; Never leaves the connecting to the
  // test.
  if (Consoles == ConsoleArrival::BeforeEntry) ConnectConsoles();
  if (Consoles == ConsoleArrival::KeyboardAfterEntry) ConnectDisplays();

  InitLibraryGlobals(&firmware.Table);
  Volume.ServeBlockVolumes();
  return *this;
}

void Machine::ConnectConsoles() {
  // Listeners hear of the consoles only when the system table has all of them.
  const FirmwareLock lock;
  ConnectDisplays();
  Keyboard.Connect(*SystemTable());
}

void Machine::ConnectDisplays() {
  // ConnectConsoles already holds a lock when it calls this, so the lock has to nest.
  const FirmwareLock lock;
  Text.Connect(*SystemTable());
  Display.Connect(*SystemTable());
}

void Machine::StartBoardDrivers() {
  // These views borrow the strings in DriversLeftOut, which must not change during the call.
  const std::vector<std::string_view> without(internals_->DriversLeftOut.begin(), internals_->DriversLeftOut.end());
  reference::StartBoardDrivers(Images.BoardImage(), SystemTable(), without);
}

void Machine::EnterDriver() {
  StartBoardDrivers();
  for (const auto& hook : internals_->BeforeEntry) hook();
  entryStatus_ = FoyerEntry(Images.DriverImage(), SystemTable());
}

Machine& Machine::StartBoard() {
  return StartFirmware().Run([this] { StartBoardDrivers(); });
}

Machine& Machine::StartDriver() {
  return StartFirmware().Run([this] { EnterDriver(); });
}

Machine& Machine::PowerOn() {
  return StartFirmware().Run([this] {
    EnterDriver();
    // Leaves BootStatus at EFI_NOT_STARTED and skips the AfterEntry hooks.
    if (Failed(entryStatus_)) return;
    if (Consoles == ConsoleArrival::AfterEntry) ConnectConsoles();
    for (const auto& hook : internals_->AfterEntry) hook();
    if (Consoles == ConsoleArrival::KeyboardAfterEntry) {
      // Its listeners hear of it once the system table has it.
      const FirmwareLock lock;
      Keyboard.Connect(*SystemTable());
    }
    bootStatus_ = reference::RunBootDeviceSelection();
  });
}

Machine& Machine::Run(std::function<void()> code) {
  internals_->Live().Runner.Start(std::move(code));
  return *this;
}

Machine& Machine::Settle() {
  internals_->Live().Runner.Settle();
  return *this;
}

// Delivers one keystroke at a time and lets the firmware react to each before the next.
Machine& Machine::Press(Keystroke key, int times) {
  for (int i = 0; i < times; ++i) {
    // Checked on every round, since an earlier press may have booted or reset the machine.
    if (internals_->Live().Runner.HasEnded()) {
      Complain("a key is pressed after the run has ended");
      break;
    }
    // With no listeners, queueing is plain data and can be done from the test's side. Listeners
    // are firmware code, so with them the queueing goes through Run. If that code has not
    // returned, it is itself waiting or has ended the run, and there is nothing to settle; if it
    // has, Settle resumes what was idle beneath it.
    if (Keyboard.Notifications() == 0) {
      Keyboard.Queue(key);
    } else if (!Run([this, key] { Keyboard.Queue(key); }).HasReturned()) {
      continue;
    }
    Settle();
  }
  return *this;
}

Machine& Machine::Press(std::initializer_list<Keystroke> keys) {
  for (const Keystroke key : keys) Press(key);
  return *this;
}

Machine& Machine::Type(std::u16string_view text) {
  for (const char16_t character : text) Press(character);
  return *this;
}

Machine& Machine::Wait(double seconds) {
  Firmware& firmware = internals_->Live();
  // The deadline is absolute: Wait(0.5) at 3 seconds runs until 3.5. The flag says whether busy
  // code is stopped there, which is where RunFor differs.
  firmware.Runner.RunUntil(firmware.Events.Now() + ToTicks(seconds), false);
  return *this;
}

Machine& Machine::RunFor(double seconds) {
  Firmware& firmware = internals_->Live();
  firmware.Runner.RunUntil(firmware.Events.Now() + ToTicks(seconds), true);
  return *this;
}

// Answers without power too, unlike the queries that go through Live; SharedFirmware relies on it.
RunState Machine::State() const { return internals_->Powered ? internals_->Powered->Runner.State : RunState::Off; }

EFI_RESET_TYPE Machine::ResetType() const { return internals_->Live().Runner.ResetType; }

double Machine::Now() const { return static_cast<double>(internals_->Live().Events.Now()) / Second; }

EFI_SYSTEM_TABLE* Machine::SystemTable() { return &internals_->Live().Table; }

Census Machine::TakeCensus() const {
  const Firmware& firmware = internals_->Live();
  size_t openFiles = 0;
  for (const Disk& disk : internals_->Disks) openFiles += disk.OpenFiles();
  // The values are matched to Census by position and are all size_t, so a swapped pair would still
  // compile.
  return {Pool.BlocksInUse(),          Pool.BytesInUse(),
          firmware.Handles.Count(),    firmware.Events.Count(),
          firmware.Hii.Lists().size(), firmware.Hii.Notifications(),
          Keyboard.Notifications(),    openFiles};
}

size_t Machine::TimesSignalled(const EFI_GUID& guid) const {
  const Firmware& firmware = internals_->Live();
  // A GUID may name a protocol or an event group; adding both counts spares the caller from saying
  // which.
  return firmware.Handles.TimesInstalled(guid) + firmware.Events.TimesSignalled(guid);
}

bool Machine::HiiHolds(std::u16string_view text) const {
  for (const PackageList& list : internals_->Live().Hii.Lists()) {
    for (const StringPackage& package : list.Strings) {
      for (const auto& string : package.Texts) {
        // A string slot may be empty and is then skipped. An empty search text matches the first
        // string present.
        if (string && string->find(text) != std::u16string::npos) return true;
      }
    }
  }
  return false;
}

Machine& SharedFirmware() {
  // Never deleted, so no power-off runs during the process's static destruction.
  static Machine& machine = *new Machine;
  return machine.State() == RunState::Off ? machine.StartFirmware() : machine;
}

}  // namespace foyer::test
