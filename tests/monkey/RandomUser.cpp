#include "tests/monkey/RandomUser.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <sanitizer/common_interface_defs.h>
#include <set>
#include <unistd.h>
#include <unordered_map>

#include "browser/security/Passwords.h"
#include "graphics/screen/Screen.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BootFlow.h"
#include "platform/uefi/SystemTable.h"
#include "tests/firmware/kernel/Images.h"
#include "tests/firmware/kernel/Runner.h"
#include "tools/flashimage/ImageBuilder.h"
#include "ui/UiControl.h"
#include "ui/application/Application.h"

namespace foyer::test {
namespace {

/// Longer than any one action takes on a loaded machine, with sanitizers.
constexpr unsigned RealTimeLimit = 180;

// What a crash, a sanitizer or the watchdog says last: the run and the step it died in.
char gLastWords[512] = "random user: no step yet\n";

void SayLastWords() {
  const size_t length = strnlen(gLastWords, sizeof(gLastWords));
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, gLastWords, length);
}

void OnFatalSignal(int signal) {
  SayLastWords();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void OnAlarm(int) {
  static constexpr char Hung[] = "random user: one action has taken three minutes of real time\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, Hung, sizeof(Hung) - 1);
  SayLastWords();
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

void WatchTheRun() {
  static bool watching = false;
  if (std::exchange(watching, true)) return;
  for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, OnFatalSignal);
  std::signal(SIGALRM, OnAlarm);
  __sanitizer_set_death_callback(SayLastWords);
}

// Where the firmware waited for input last: its return addresses, taken on its own stack.
std::array<void*, 64> gWaitingIn;
int gWaitingDepth = 0;

void NoteWhereTheFirmwareWaits() { gWaitingDepth = backtrace(gWaitingIn.data(), gWaitingIn.size()); }

constexpr std::string_view ScreenFolders[] = {"/board/", "/update/", "/ui/popups/", "/core/boot/",
                                              "/browser/security/"};

/// The functions of the board's screens, the online services and the popups that the firmware is waiting in.
std::vector<std::string> ScreensWaitingNow(std::unordered_map<void*, std::string>& names) {
  std::vector<std::string> screens;
  for (int at = 0; at < gWaitingDepth; ++at) {
    void* const pc = gWaitingIn[static_cast<size_t>(at)];
    auto [known, added] = names.try_emplace(pc);
    if (added) {
      char text[512] = "";
      __sanitizer_symbolize_pc(pc, "%f|%s", text, sizeof(text));
      std::string found = text;
      const std::string file = found.substr(std::min(found.find('|'), found.size()));
      const bool ours = std::ranges::any_of(
          ScreenFolders, [&](std::string_view folder) { return file.find(folder) != std::string::npos; });
      for (const std::string_view noise : {"foyer::", "(anonymous namespace)::", "reference::"}) {
        for (size_t at; (at = found.find(noise)) != std::string::npos;) found.erase(at, noise.size());
      }
      if (ours) known->second = found.substr(0, found.find_first_of("(|"));
    }
    if (!known->second.empty()) screens.push_back(known->second);
  }
  return screens;
}

constexpr std::array<std::pair<const char*, Resolution>, 5> Monitors = {{
    {"1024x768", {1024, 768}},
    {"1920x1080", {1920, 1080}},
    {"1920x1200", {1920, 1200}},
    {"1280x1024", {1280, 1024}},
    {"800x600", {800, 600}},
}};

constexpr std::array<const char*, 8> Languages = {"en-US", "zh-chs", "zh-cht", "es-ES",
                                                  "de-DE", "ru-RU",  "ko-KR",  "ja-JP"};

// The console reports both Control keys, and both Alt keys, for a chord that asks for them.
constexpr Keystroke BothCtrl(Keystroke key) { return key.With(EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED); }
constexpr Keystroke BothCtrlAlt(Keystroke key) {
  return BothCtrl(key).With(EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED);
}

struct NamedKey {
  const char* Name;
  Keystroke Stroke;
  /// How much more often than a letter.
  int Weight;
};

const NamedKey Keys[] = {
    {"Up", Key::Up, 8},
    {"Down", Key::Down, 10},
    {"Left", Key::Left, 3},
    {"Right", Key::Right, 4},
    {"Enter", Key::Enter, 12},
    {"Esc", Key::Esc, 4},
    {"Tab", Key::Tab, 3},
    {"Shift+Tab", Shift(Key::Tab), 1},
    {"Space", Key::Space, 2},
    {"Home", Key::Home, 2},
    {"End", Key::End, 2},
    {"PgUp", Key::PageUp, 2},
    {"PgDn", Key::PageDown, 2},
    {"Del", Key::Delete, 2},
    {"Ins", Key::Insert, 1},
    {"Backspace", Key::Backspace, 2},
    {"F1", Key::F1, 1},
    {"F2", Key::F2, 1},
    {"F3", Key::F3, 1},
    {"F4", Key::F4, 1},
    {"F5", Key::F5, 1},
    {"F6", Key::F6, 1},
    {"F7", Key::F7, 1},
    {"F8", Key::F8, 1},
    {"F9", Key::F9, 1},
    {"F10", Key::F10, 1},
    {"F11", Key::F11, 1},
    {"F12", Key::F12, 1},
    {"+", Keystroke(u'+'), 3},
    {"-", Keystroke(u'-'), 3},
    {"Pause", Key::Pause, 1},
    {"Ctrl+P", BothCtrl(u'p'), 1},
    {"Ctrl+Alt+F1", BothCtrlAlt(Key::F1), 1},
};

/// The keys that mean something on the power-on screen.
const NamedKey PowerOnKeys[] = {
    {"Del", Key::Delete, 12},      {"F2", Key::F2, 3},
    {"F11", Key::F11, 4},          {"F6", Key::F6, 3},
    {"Ctrl+P", BothCtrl(u'p'), 1}, {"Ctrl+Alt+F1", BothCtrlAlt(Key::F1), 1},
    {"Esc", Key::Esc, 1},          {"Enter", Key::Enter, 1},
    {"F12", Key::F12, 1},
};

template <size_t Count>
const NamedKey& Pick(const NamedKey (&keys)[Count], std::mt19937_64& random) {
  int total = 0;
  for (const NamedKey& key : keys) total += key.Weight;
  int left = std::uniform_int_distribution<int>(0, total - 1)(random);
  for (const NamedKey& key : keys) {
    if ((left -= key.Weight) < 0) return key;
  }
  return keys[0];
}

std::string Describe(Point at) { return "(" + std::to_string(at.X) + "," + std::to_string(at.Y) + ")"; }

/// The rows of the current page that the keyboard can bring the focus to.
std::vector<const UiControl*> FocusableRows() {
  std::vector<const UiControl*> rows;
  if (UiPage* page = CurrentUiPage()) {
    for (const auto& row : page->MainFrame().Controls()) {
      if (row->IsShown() && !row->IsGrayedOut() && row->Record.Type != ControlType::Subtitle) rows.push_back(row.Get());
    }
  }
  return rows;
}

ptrdiff_t FocusedIndex(const std::vector<const UiControl*>& rows) {
  for (size_t at = 0; at < rows.size(); ++at) {
    if (rows[at]->Focused) return static_cast<ptrdiff_t>(at);
  }
  return -1;
}

Bytes ImageOf(uint8_t major, uint8_t minor, char suffix = 0) {
  return tools::MakeFirmwareImage({.Major = major,
                                   .Minor = minor,
                                   .Suffix = suffix,
                                   .Filler = "image " + std::to_string(major * 100 + minor) + suffix});
}

/// Every protocol that is installed, as many times as it is.
std::multiset<std::string> InstalledProtocols(EFI_SYSTEM_TABLE& system) {
  std::multiset<std::string> found;
  EFI_BOOT_SERVICES& boot = *system.BootServices;
  UINTN count = 0;
  EFI_HANDLE* handles = nullptr;
  if (boot.LocateHandleBuffer(AllHandles, nullptr, nullptr, &count, &handles) != EFI_SUCCESS) return found;
  for (UINTN i = 0; i < count; ++i) {
    EFI_GUID** guids = nullptr;
    UINTN guidCount = 0;
    if (boot.ProtocolsPerHandle(handles[i], &guids, &guidCount) != EFI_SUCCESS) continue;
    for (UINTN g = 0; g < guidCount; ++g) found.insert(testing::PrintToString(*guids[g]));
    boot.FreePool(guids);
  }
  boot.FreePool(handles);
  return found;
}

/// The blocks of a leak report, each with its trace.
std::vector<std::string> HeldBlocks(const std::string& report) {
  std::vector<std::string> blocks;
  size_t at = 0;
  while (at < report.size()) {
    size_t end = report.find('\n', at);
    end = end == std::string::npos ? report.size() : end + 1;
    const bool header = report[at] != ' ';
    if (header || blocks.empty()) blocks.emplace_back();
    blocks.back() += report.substr(at, end - at);
    at = end;
  }
  return blocks;
}

std::string Utf8(std::u16string_view text) {
  std::string bytes;
  for (const char16_t character : text) {
    if (character < 0x80) {
      bytes += static_cast<char>(character);
    } else if (character < 0x800) {
      bytes += static_cast<char>(0xC0 | character >> 6);
      bytes += static_cast<char>(0x80 | (character & 0x3F));
    } else {
      bytes += static_cast<char>(0xE0 | character >> 12);
      bytes += static_cast<char>(0x80 | (character >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (character & 0x3F));
    }
  }
  return bytes;
}

/// Where the user stands, for the log: the setup page, or the screen without setup.
std::string Whereabouts(const Machine& pc) {
  if (!pc.IsIdle()) return "[" + testing::PrintToString(pc.State()) + "]";
  const std::string screen = gGraphicsScreen.IsRunning() ? "" : ", text";
  if (CurrentUiPage() == nullptr) return "[no setup" + screen + "]";
  return "[" + Utf8(pc.PageTitle()) + screen + "]";
}

/// What may hold pool from one setup to the next: the boot attempt under way, and the few texts and tables that are
/// kept once read. Those are the generated rows' texts, whose tokens are reused and never freed, what the application's
/// hot keys keep (the name of the capture disk), the label of a disabled boot group and the board's slot table.
constexpr std::string_view Keepers[] = {"LaunchAsCurrent",
                                        "ActiveBootOrder",
                                        "RowTextToken",
                                        "Row::SetPrompt",
                                        "Row::SetHelp",
                                        "OptionWriter::Add",
                                        "UiApplication::HandleAction",
                                        "DisabledGroupLabel",
                                        "LoadBoardPciTable"};

std::string_view LastPart(std::string_view name) {
  const size_t at = name.rfind("::");
  return at == name.npos ? name : name.substr(at + 2);
}

/// The function of one line of a block's stack, without its parameters. The symbolizer names a function in full
/// (`foyer::(anonymous namespace)::Row::SetPrompt(...)`) but an inlined call by its bare name (`SetPrompt`), and which
/// calls are inlined depends on how the code was compiled.
std::string_view FunctionOf(std::string_view line) {
  const size_t start = line.find_first_not_of(' ');
  const size_t path = line.rfind(" /");
  if (start == line.npos || path == line.npos || path <= start) return {};
  std::string_view name = line.substr(start, path - start);
  for (size_t open = name.find('('); open != name.npos; open = name.find('(', open + 1)) {
    if (!name.substr(open).starts_with("(anonymous namespace)")) return name.substr(0, open);
  }
  return name;
}

}  // namespace

bool IsHeldOnPurpose(std::string_view block) {
  for (size_t at = 0; at < block.size();) {
    const size_t end = std::min(block.find('\n', at), block.size());
    const std::string_view function = FunctionOf(block.substr(at, end - at));
    at = end + 1;
    if (function.empty()) continue;
    const bool bare = function.find("::") == function.npos;
    for (const std::string_view keeper : Keepers) {
      if (bare ? LastPart(keeper) == function : function == keeper || function.ends_with("::" + std::string(keeper))) {
        return true;
      }
    }
  }
  return false;
}

/// The machine and what stands around it. The machine is declared first, so that it is the last to go.
struct RandomUser::Machinery {
  Machine Pc;
  HttpServer Server;
  Disk* Stick = nullptr;
  std::u16string AdminPassword, UserPassword;
  size_t Monitor = 0;
  size_t Language = 0;
  // What was in use at the last boot attempt of this power-on, if setup had run before it.
  bool InSetupSinceLaunch = false;
  std::optional<Census> LastLaunch;
  std::multiset<std::string> LastProtocols;
  size_t LaunchMark = 0;
  std::set<std::u16string> Titles;
  std::set<std::string> Screens;
  std::unordered_map<void*, std::string> FunctionNames;
};

RandomUser::RandomUser(RandomUserSettings settings)
    : settings_(std::move(settings)), random_(settings_.Seed), machinery_(std::make_unique<Machinery>()) {
  if (!settings_.LogPath.empty()) log_.open(settings_.LogPath, std::ios::trunc);
}

RandomUser::~RandomUser() {
  alarm(0);
  std::snprintf(gLastWords, sizeof(gLastWords), "random user: seed %llu has ended\n",
                static_cast<unsigned long long>(settings_.Seed));
}

void RandomUser::Note(const std::string& action) {
  std::snprintf(gLastWords, sizeof(gLastWords), "random user: seed %llu, step %zu: %s\n",
                static_cast<unsigned long long>(settings_.Seed), step_, action.c_str());
  if (log_.is_open()) log_ << step_ << ' ' << Whereabouts(machinery_->Pc) << ' ' << action << std::endl;
}

void RandomUser::FurnishMachine() {
  Machinery& m = *machinery_;
  Machine& pc = m.Pc;
  m.Monitor = Below(Monitors.size());
  m.Language = Below(Languages.size());
  pc.Display.UseMonitor(Monitors[m.Monitor].second.Width, Monitors[m.Monitor].second.Height);

  // The board runs 1.4a from chip A and keeps an older copy on chip B; the stick holds a newer and an older image.
  pc.Chipset.FlashChip(0) = ImageOf(1, 4, 'a');
  pc.Chipset.FlashChip(1) = ImageOf(1, 2);
  pc.Chipset.Provide(reference::AddressSpace::Port, 0x60, {0x00});
  Disk& stick = *(m.Stick = &pc.AddDisk(UsbStick()));
  stick.Put(u"\\bios\\r5308b.rom", ImageOf(1, 50)).Put(u"\\QZ7VR4A1.ROM", ImageOf(1, 3));
  stick.Put(u"\\notes.txt", Bytes(300, 'x'));
  // A disk whose loader comes back at once, so that setup comes up again after each boot attempt.
  pc.AddDisk().Put(DefaultLoaderPath, ReturningLoader("returns", EFI_LOAD_ERROR));
  pc.Images.OnLaunch = [this](const Launch&) { CheckForLeaks(); };
  if (Chance(0.4)) {
    // The support disc, whose drivers the board copies to a stick.
    pc.AddDisk({.Layout = Partitioning::Cd, .Model = "Support Disc", .Size = 700 << 20, .Removable = true})
        .Put(u"\\SATADRV\\f6flpy.inf", {1, 2, 3})
        .Put(u"\\SATADRV\\x64\\iaStor.sys", Bytes(5000, 7));
  } else if (Chance(0.3)) {
    pc.AddDisk(DiskOptions{.Bus = DiskBus::Nvme, .Model = "Spare Disk", .Serial = "SN0002"});
  }

  // The update server answers the driver installer; what it lacks, it answers with 404.
  m.Server.Serve("/support/Freshline.asp?Model=FY-REF1",
                 "<?xml version=\"1.0\"?><Drivers Model=\"FY-REF1\"><LAN>"
                 "<File OS=\"Windows 8\" Size=\"2000\">/lan/lan.zip</File></LAN>"
                 "<sata><File OS=\"Windows 8\">/sata/f6.zip</File></sata></Drivers>");
  m.Server.Serve("/downloadsite/setup/Browser.xml",
                 "<SupportModel><Item Model=\"FY-REF1\"><File Name=\"Setup_Exe\">/tools/Setup.txt</File></Item>"
                 "</SupportModel>");
  m.Server.Serve("/downloadsite/setup/tools/Setup.txt", "[Setup]\r\n");
  m.Server.Serve("/downloadsite/lan/lan.zip", std::string(2000, 'z'));
  pc.AfterEntry([&m] { m.Server.Plug(); });

  pc.StartFirmware();
  pc.Nvram.SetPlatformLanguage(Languages[m.Language]);
  if (Chance(0.25)) {
    m.AdminPassword = u"monkey";
    if (Chance(0.5)) m.UserPassword = u"banana";
    BrowserSettings browser = {};
    const auto admin = EncodePassword(m.AdminPassword, sizeof(PasswordField));
    const auto user = EncodePassword(m.UserPassword, sizeof(PasswordField));
    if (admin && user) {
      std::memcpy(&browser.AdminPassword, admin->data(), sizeof(PasswordField));
      if (!m.UserPassword.empty()) std::memcpy(&browser.UserPassword, user->data(), sizeof(PasswordField));
      pc.Nvram.Set(u"ORVVRBSetup", BrowserSettingsVariableGuid, Pack(browser));
    }
  }
  Note(std::string("machine: ") + Monitors[m.Monitor].first + ", " + Languages[m.Language] +
       (m.AdminPassword.empty() ? "" : ", with passwords"));
}

RandomUserReport RandomUser::Run() {
  WatchTheRun();
  gIdleProbe = NoteWhereTheFirmwareWaits;
  const auto start = std::chrono::steady_clock::now();
  SCOPED_TRACE("random user, seed " + std::to_string(settings_.Seed) + " (its log: " + settings_.LogPath + ")");
  FurnishMachine();
  PowerOn();
  for (step_ = 1; step_ <= settings_.Actions && !testing::Test::HasFailure(); ++step_) {
    SCOPED_TRACE("step " + std::to_string(step_));
    alarm(RealTimeLimit);
    Act();
    alarm(0);
    ++report_.Actions;
  }
  if (testing::Test::HasFailure()) {
    ADD_FAILURE() << "the random user with seed " << settings_.Seed << " failed at step " << step_ - 1;
  }
  gIdleProbe = nullptr;
  report_.PagesSeen = machinery_->Titles.size();
  report_.ScreensSeen = machinery_->Screens.size();
  report_.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (log_.is_open()) {
    log_ << "pages seen:";
    for (const std::u16string& title : machinery_->Titles) log_ << " \"" << Utf8(title) << '"';
    log_ << std::endl << "waited in:";
    for (const std::string& screen : machinery_->Screens) log_ << ' ' << screen;
    log_ << std::endl;
  }
  return report_;
}

void RandomUser::PowerOn() {
  Machinery& m = *machinery_;
  m.InSetupSinceLaunch = false;
  m.LastLaunch.reset();
  ++report_.PowerOns;
  m.Pc.PowerOn();
  if (!m.Pc.IsIdle()) return;
  if (Chance(0.85)) {
    const NamedKey& key = Pick(PowerOnKeys, random_);
    Note(std::string("at power-on: ") + key.Name);
    m.Pc.Press(key.Stroke);
    // The power-on screen looks for keys twice a second.
    m.Pc.Wait(0.6);
  } else {
    Note("at power-on: nothing");
  }
}

void RandomUser::Act() {
  Machine& pc = machinery_->Pc;
  if (!pc.IsIdle()) {
    if (pc.State() == RunState::Hung) {
      ADD_FAILURE() << "the machine hangs";
      return;
    }
    Note("power on, after the machine " + testing::PrintToString(pc.State()));
    PowerOn();
    return;
  }
  // Where the firmware waits, now and then, since naming the functions takes a while.
  if (step_ % 8 == 0) {
    for (std::string& screen : ScreensWaitingNow(machinery_->FunctionNames))
      machinery_->Screens.insert(std::move(screen));
  }
  if (CurrentUiPage() != nullptr) {
    machinery_->Titles.insert(pc.PageTitle());
    machinery_->InSetupSinceLaunch = true;
  }
  const int roll = std::uniform_int_distribution<int>(0, 999)(random_);
  if (roll < 360) {
    PressKey();
  } else if (roll < 640) {
    EnterRandomRow();
  } else if (roll < 760) {
    ClickControl();
  } else if (roll < 820) {
    ClickAnywhere();
  } else if (roll < 860) {
    DragSomething();
  } else if (roll < 890) {
    TurnWheel();
  } else if (roll < 930) {
    TypeText();
  } else if (roll < 950) {
    TypePassword();
  } else if (roll < 985) {
    WaitAWhile();
  } else if (roll < 992) {
    PullOrPlugTheStick();
  } else {
    PowerCycle();
  }
}

void RandomUser::PressKey() {
  const NamedKey& key =
      Chance(0.85) ? Pick(Keys, random_) : NamedKey{"a letter", Keystroke(static_cast<char16_t>(u'a' + Below(26))), 1};
  Note(key.Name == std::string("a letter") ? std::string("key ") + static_cast<char>(key.Stroke.Code.UnicodeChar)
                                           : std::string("key ") + key.Name);
  machinery_->Pc.Press(key.Stroke);
}

void RandomUser::EnterRandomRow() {
  Machine& pc = machinery_->Pc;
  auto rows = FocusableRows();
  if (rows.empty()) return PressKey();
  // Mostly a row that leads somewhere: a page, or an action that opens a screen.
  std::vector<size_t> onward;
  for (size_t at = 0; at < rows.size(); ++at) {
    const ControlType type = rows[at]->Record.Type;
    if (type == ControlType::Goto || type == ControlType::StoredGoto || type == ControlType::Action)
      onward.push_back(at);
  }
  const size_t target = !onward.empty() && Chance(0.7) ? onward[Below(onward.size())] : Below(rows.size());
  Note("row " + std::to_string(target) + " of " + std::to_string(rows.size()) + ", then Enter");
  const UiPage* page = CurrentUiPage();
  for (int steps = 0; steps < 60 && pc.IsIdle() && CurrentUiPage() == page; ++steps) {
    rows = FocusableRows();
    const ptrdiff_t focused = FocusedIndex(rows);
    if (focused < 0 || target >= rows.size() || static_cast<size_t>(focused) == target) break;
    pc.Press(static_cast<size_t>(focused) < target ? Key::Down : Key::Up);
    if (FocusedIndex(FocusableRows()) == focused) break;
  }
  if (pc.IsIdle()) pc.Press(Key::Enter);
}

Point RandomUser::PointOnScreen() {
  const Resolution size = machinery_->Pc.Display.Size();
  return {static_cast<int>(Below(std::max<uint32_t>(size.Width, 1))),
          static_cast<int>(Below(std::max<uint32_t>(size.Height, 1)))};
}

Point RandomUser::PointToAim() {
  // Popups and board screens are not in the page's rows, so half of the time anywhere will do.
  const auto rows = FocusableRows();
  if (rows.empty() || Chance(0.5)) return PointOnScreen();
  const Rect& bounds = rows[Below(rows.size())]->Bounds;
  return {bounds.X + static_cast<int>(Below(static_cast<size_t>(std::max(bounds.Width, 1)))),
          bounds.Y + static_cast<int>(Below(static_cast<size_t>(std::max(bounds.Height, 1))))};
}

void RandomUser::ClickControl() {
  Machine& pc = machinery_->Pc;
  if (!gGraphicsScreen.IsRunning()) return PressKey();
  const auto rows = FocusableRows();
  Point at;
  if (!rows.empty() && Chance(0.4)) {
    const Rect& bounds = rows[Below(rows.size())]->Bounds;
    at = {bounds.X + bounds.Width / 4, bounds.Y + bounds.Height / 2};
  } else {
    at = PointToAim();
  }
  if (Chance(0.2)) {
    Note("double click at " + Describe(at));
    pc.DoubleClick(at);
  } else {
    Note("click at " + Describe(at));
    pc.Click(at);
  }
}

void RandomUser::ClickAnywhere() {
  Machine& pc = machinery_->Pc;
  if (!gGraphicsScreen.IsRunning()) return PressKey();
  const Point at = PointOnScreen();
  if (Chance(0.15)) {
    Note("move to " + Describe(at) + ", right click");
    pc.MoveMouse(at).RightClick();
  } else {
    Note("click at " + Describe(at));
    pc.Click(at);
  }
}

void RandomUser::DragSomething() {
  Machine& pc = machinery_->Pc;
  if (!gGraphicsScreen.IsRunning()) return PressKey();
  const Point from = PointToAim();
  const Point to = Chance(0.5) ? PointToAim() : PointOnScreen();
  Note("drag from " + Describe(from) + " to " + Describe(to));
  pc.Drag(from, to);
}

void RandomUser::TurnWheel() {
  Machine& pc = machinery_->Pc;
  if (!gGraphicsScreen.IsRunning()) return PressKey();
  const Point at = PointToAim();
  const int notches = std::uniform_int_distribution<int>(-3, 3)(random_);
  Note("wheel " + std::to_string(notches) + " at " + Describe(at));
  pc.MoveMouse(at).Wheel(notches);
}

void RandomUser::TypeText() {
  static constexpr char16_t Characters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .-_@:/\\";
  std::u16string text(1 + Below(Chance(0.1) ? 80 : 12), u' ');
  for (char16_t& character : text) character = Characters[Below(std::size(Characters) - 1)];
  Note("type \"" + std::string(text.begin(), text.end()) + "\"");
  machinery_->Pc.Type(text);
}

void RandomUser::TypePassword() {
  const Machinery& m = *machinery_;
  const std::u16string& password = m.UserPassword.empty() || Chance(0.6) ? m.AdminPassword : m.UserPassword;
  if (password.empty()) return TypeText();
  Note("type the password \"" + std::string(password.begin(), password.end()) + "\" and Enter");
  machinery_->Pc.Type(password).Press(Key::Enter);
}

void RandomUser::WaitAWhile() {
  const double seconds = Chance(0.8) ? 0.1 * static_cast<double>(1 + Below(20)) : static_cast<double>(1 + Below(40));
  Note("wait " + std::to_string(seconds) + " s");
  machinery_->Pc.Wait(seconds);
}

void RandomUser::PullOrPlugTheStick() {
  Disk& stick = *machinery_->Stick;
  const bool present = stick.DriveHandle() != nullptr;
  Note(present ? "pull the stick out" : "plug the stick in");
  // The stick's protocols come and go with it, which the next boot attempt must not count against setup.
  machinery_->LastLaunch.reset();
  machinery_->Pc.Run([&stick, present] { present ? stick.Unplug() : stick.Plug(); }).Settle();
}

void RandomUser::PowerCycle() {
  Machinery& m = *machinery_;
  std::string what = "power cycle";
  if (Chance(0.3)) {
    m.Language = Below(Languages.size());
    m.Pc.Nvram.SetPlatformLanguage(Languages[m.Language]);
    what += std::string(", in ") + Languages[m.Language];
  }
  if (Chance(0.2)) {
    m.Monitor = Below(Monitors.size());
    m.Pc.Display.UseMonitor(Monitors[m.Monitor].second.Width, Monitors[m.Monitor].second.Height);
    what += std::string(", at ") + Monitors[m.Monitor].first;
  }
  Note(what);
  PowerOn();
}

void RandomUser::CheckForLeaks() {
  Machinery& m = *machinery_;
  ++report_.BootAttempts;
  // The loader is launched after setup has been torn down. The first setup of a power-on installs what stays, so the
  // first launch after it is the baseline. After that, what setup left in between is a leak, unless the boot attempt
  // that is under way holds it. A boot override launches from inside setup, which tells nothing.
  if (gUiApplication != nullptr) return;
  const Census now = m.Pc.TakeCensus();
  const size_t mark = std::exchange(m.LaunchMark, m.Pc.Pool.Allocations());
  const std::optional<Census> last = std::exchange(m.LastLaunch, now);
  std::multiset<std::string> protocols = InstalledProtocols(*m.Pc.SystemTable());
  const std::multiset<std::string> lastProtocols = std::exchange(m.LastProtocols, protocols);
  if (!m.InSetupSinceLaunch) m.LastLaunch.reset();
  m.InSetupSinceLaunch = false;
  if (!last || !m.LastLaunch) return;
  std::string left;
  for (const std::string& block : HeldBlocks(m.Pc.Pool.LeaksSince(mark, SIZE_MAX))) {
    if (!block.starts_with("and ") && !IsHeldOnPurpose(block)) left += block;
  }
  if (!left.empty() || now.Events > last->Events || now.Protocols > last->Protocols) {
    ADD_FAILURE() << "a boot attempt after setup finds what setup left behind: " << now << " against " << *last
                  << " at the last attempt\n"
                  << left;
    std::vector<std::string> added;
    std::ranges::set_difference(protocols, lastProtocols, std::back_inserter(added));
    for (const std::string& protocol : added) ADD_FAILURE() << "installed since: " << protocol;
  }
}

}  // namespace foyer::test
