#include "update/kitloader/Kitloader.h"

#include <array>

#include "core/lib/DevicePath.h"
#include "core/lib/EscapePoll.h"
#include "core/lib/Event.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "graphics/screen/Screen.h"
#include "platform/protocols/BoardIdentity.h"
#include "platform/protocols/Kitloader.h"
#include "strings/Tokens.h"
#include "ui/application/Application.h"
#include "ui/files/File.h"
#include "ui/files/Volumes.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/ListPopup.h"
#include "update/net/DriverXml.h"
#include "update/net/ExchangeWatch.h"
#include "update/net/HttpClient.h"

namespace foyer {
namespace {

constexpr std::u16string_view FolderName = u"KelmarSupport";
/// The most that one write hands the volume.
constexpr size_t WritePiece = 0x80000;
constexpr std::string_view PackageName = "LanDriver.zip";
constexpr std::string_view FloppyPackageName = "SATAFLOPPY.zip";
constexpr std::string_view RsteFloppy = "Floppy_RSTe";
/// The file's name and sixteen spaces: room for the box's width to settle before the sizes join the name.
constexpr std::u16string_view NamePadding = u"                ";
/// The most of a disk's name that the list of volumes shows.
constexpr size_t VolumeNameLength = 79;

enum class Step : uint8_t { Query, Network, Target, Download };

struct ErrorRow {
  Step At;
  Str Text;
};
constexpr ErrorRow ErrorRows[] = {
    {Step::Query, Str::KitloaderNoUpdate},
    {Step::Network, Str::KitloaderNetworkFailed},
    {Step::Target, Str::KitloaderNoDisk},
    {Step::Download, Str::KitloaderDownloadFailed},
};

constinit KitloaderProtocol gKitloader = {
    .DownloadLanDriver = KitloaderDownloadLanDriver,
    .DownloadSataDriver = KitloaderDownloadSataDriver,
    .Os = {{"Windows 8", 0},
           {"Windows 8 64bit", 0},
           {"Windows 7", 0},
           {"Windows 7 64bit", 0},
           {"Windows XP", 0},
           {"Windows XP 64bit", 0},
           {"Windows Vista", 0},
           {"Windows Vista 64bit", 0}},
};

/// The progress box over the setup page, and the timer that keeps the page's clock going under it.
struct ProgressState {
  void* Box;
  EFI_EVENT Timer;
  uint32_t LastPercent;
  /// The megabytes that the title shows.
  uint64_t ShownDone;
};
constinit ProgressState gProgress{};

/// The file being written: its name, the bytes written so far and the header length of its answer.
struct TargetState {
  EFI_HANDLE Volume;
  String Name;
  String LastName;
  uint64_t Position;
  uint32_t HeaderLength;
  EFI_STATUS WriteStatus;
};
constinit TargetState gTarget{};

void CloseKitloaderProgress() {
  if (gProgress.Box != nullptr) {
    static_cast<void>(ShowProgressBox(ProgressCommand::Close, nullptr, nullptr, nullptr, 0, &gProgress.Box, nullptr));
  }
  StopPageClock(gProgress.Timer);
}

void OpenKitloaderProgress(std::u16string_view text) {
  CloseKitloaderProgress();
  const String copy = String::Copy(text).ValueOr();
  gProgress.LastPercent = 0;
  gProgress.ShownDone = 0;
  static_cast<void>(
      ShowProgressBox(ProgressCommand::Open, copy.CStr(), copy.CStr(), nullptr, 0, &gProgress.Box, nullptr));
  StartPageClock(gProgress.Timer);
  CatchUpPageClock(gProgress.Timer);
}

void SetKitloaderProgress(uint32_t percent) {
  if (percent == gProgress.LastPercent || gProgress.Box == nullptr) return;
  gProgress.LastPercent = percent;
  static_cast<void>(RedrawProgressBox(gProgress.Box, nullptr, nullptr, percent));
}

void SetKitloaderProgressText(uint64_t done, uint64_t total) {
  if (gProgress.Box == nullptr || (done >> 20) + 1 == gProgress.ShownDone) return;
  gProgress.ShownDone = (done >> 20) + 1;
  const String text = Format(u"%s (%dMB of %dMB)", gTarget.Name.View(), done >> 20, total >> 20).ValueOr();
  static_cast<void>(RedrawProgressBox(gProgress.Box, text.CStr(), nullptr, gProgress.LastPercent));
  CatchUpPageClock(gProgress.Timer);
}

constexpr DownloadProgressSink Progress = {.Percent = SetKitloaderProgress, .BytesDone = SetKitloaderProgressText};

uint8_t ShowKitloaderError(Step step, uint64_t code) {
  CloseKitloaderProgress();
  const String text = HiiGetString(ErrorRows[static_cast<size_t>(step)].Text);
  const String message = Format(u"%s (Error code:%d)", text.View(), static_cast<uint8_t>(code)).ValueOr();
  return ShowMessageBoxText(HiiGetString(Str::Kitloader), message, MessageBoxType::Ok);
}

/// A failure that ends the run with a message.
struct RunError {
  Step At;
  uint64_t Code;
  EFI_STATUS Status;
  /// The user left a list: the run ends without a message.
  bool Silent = false;
};

bool ContainsNoCase(std::string_view text, std::string_view part) {
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (XmlCompareNoCase(text.substr(at), part, part.size()) == 0) return true;
  }
  return false;
}

/// The part of a path after its last '/'.
std::string_view FileNameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

/// A name that a server gives must stay a plain name inside the folder.
bool IsSafeFileName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (const char16_t character : name) {
    if (character < 0x20 || character == u'\\' || character == u'/' || character == u':') return false;
  }
  return true;
}

EFI_STATUS SetCurrentName(std::string_view name) {
  gTarget.Name = TRY(AsciiToUnicodeDup(name));
  if (gTarget.Name == u"Setup.txt") gTarget.Name = TRY(String::Copy(u"Setup.ini"));
  return IsSafeFileName(gTarget.Name) ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

Result<OpenFile> OpenFolder(const OpenFile& root) {
  return root.Open(FolderName, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE, EFI_FILE_DIRECTORY);
}

uint64_t FreeSpace(const OpenFile& root) {
  const auto info = root.GetInfo(EFI_FILE_SYSTEM_INFO::Guid);
  if (!info) return 0;
  const auto head = ReadAt<EFI_FILE_SYSTEM_INFO>(*info);
  return head ? head->FreeSpace : 0;
}

/// Removes what a failed or new download left, so that no part of a file passes for the whole.
void DeleteCurrentFile() {
  auto root = OpenFile::OpenRoot(gTarget.Volume);
  if (!root) return;
  auto folder = OpenFolder(*root);
  if (!folder) return;
  if (auto file = folder->Open(gTarget.Name, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE))
    static_cast<void>(file->Delete());
}

EFI_STATUS KitloaderWriteFile(ByteSpan data) {
  auto root = TRY(OpenFile::OpenRoot(gTarget.Volume));
  if (FreeSpace(root) < data.size()) return EFI_VOLUME_FULL;
  const OpenFile folder = TRY(OpenFolder(root));
  const OpenFile file = TRY(folder.Open(gTarget.Name, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE));
  TRY(file.Get()->SetPosition(file.Get(), gTarget.Position));
  for (size_t at = 0; at < data.size(); at += WritePiece) {
    TRY(file.Write(data.subspan(at, std::min(WritePiece, data.size() - at))));
  }
  gTarget.Position += data.size();
  return EFI_SUCCESS;
}

EFI_STATUS KitloaderFileSink(HttpResponseInfo* info) {
  if (gTarget.LastName.IsNull() || gTarget.LastName.View() != gTarget.Name.View()) {
    gTarget.LastName = TRY(String::Copy(gTarget.Name));
    gTarget.Position = 0;
    gTarget.HeaderLength = 0;
    DeleteCurrentFile();
  }
  ByteSpan chunk(reinterpret_cast<const uint8_t*>(info->ChunkData), info->ChunkData != 0 ? info->ChunkLength : 0);
  if (info->HeaderLength != gTarget.HeaderLength) {
    gTarget.HeaderLength = info->HeaderLength;
    if (chunk.size() < info->HeaderLength) return EFI_PROTOCOL_ERROR;
    chunk = chunk.subspan(info->HeaderLength);
  }
  return KitloaderWriteFile(chunk);
}

/// Downloads one file into the folder under the current name; a failure leaves nothing of what it wrote.
EFI_STATUS DownloadToTarget(std::string_view path, uint64_t total) {
  // Each download starts its file afresh.
  gTarget.LastName = {};
  HttpBufferDescriptor unused{};
  uint64_t headerLength = 0, size = 0;
  const EFI_STATUS status =
      HttpGetFile(path, unused, headerLength, HttpFileMode::Streamed, total, size, KitloaderFileSink);
  // What this request began writing goes whole; a file that it never reached stays as an earlier run left it.
  if (Failed(status) && !gTarget.LastName.IsNull()) DeleteCurrentFile();
  return status;
}

/// The box names the file as the server does, before a name is changed for the disk.
Result<String> BoxText(std::string_view name) {
  String text = TRY(AsciiToUnicodeDup(name));
  TRY(text.Append(NamePadding));
  return text;
}

/// Counts the systems that the list offers into the table, and lets the user pick one.
Result<uint16_t> KitloaderSelectOs(const DriverList& list) {
  for (const DriverEntry& entry : list) {
    for (KitloaderOs& slot : gKitloader.Os) {
      if (slot.Name == nullptr) {
        auto name = AsciiString::Copy(entry.Os);
        if (!name) return name.Status();
        slot.Name = name->Release();
        slot.FileCount = (slot.FileCount & ~uint64_t{0xFF}) | 1;
        break;
      }
      const std::string_view named(slot.Name);
      if (named.size() >= entry.Os.size() && XmlCompareNoCase(named, entry.Os, entry.Os.size()) == 0) {
        slot.FileCount = (slot.FileCount & ~uint64_t{0xFF}) | ((slot.FileCount + 1) & 0xFF);
        break;
      }
    }
  }
  Vector<String> rows;
  std::array<uint16_t, KitloaderOsSlots> slots{};
  bool named = false;
  for (uint16_t at = 0; at < KitloaderOsSlots; ++at) {
    const KitloaderOs& slot = gKitloader.Os[at];
    if (slot.Name == nullptr) continue;
    named = true;
    if ((slot.FileCount & 0xFF) == 0) continue;
    slots[rows.size()] = at;
    TRY(rows.Append(TRY(AsciiToUnicodeDup(slot.Name))));
  }
  if (!named || rows.empty()) return EFI_NOT_FOUND;
  return slots[TRY(ShowListPopup(HiiGetString(Str::KitloaderSelectOs), std::move(rows)))];
}

/// The row of a volume in the list of disks: its disk's name, or a plain word when there is none to give.
Result<String> GetTargetVolumeName(EFI_HANDLE volume) {
  String name = DevicePathView::OfHandle(volume) ? TRY(GetVolumeDeviceName(volume)) : String();
  if (name.empty()) return HiiGetString(Str::KitloaderGeneralFileSystem);
  name.Truncate(VolumeNameLength);
  return name;
}

/// Every volume that can be written, device path or not, for the user to pick.
Result<EFI_HANDLE> SelectTargetVolume() {
  const auto handles = LocateHandles(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid);
  if (!handles) return EFI_UNSUPPORTED;
  Vector<EFI_HANDLE> volumes;
  Vector<String> rows;
  for (const EFI_HANDLE handle : *handles) {
    if (IsVolumeReadOnly(handle)) continue;
    TRY(volumes.Append(handle));
    TRY(rows.Append(TRY(GetTargetVolumeName(handle))));
  }
  if (volumes.empty()) return EFI_UNSUPPORTED;
  return volumes[TRY(ShowListPopup(HiiGetString(Str::KitloaderSaveWhere), std::move(rows)))];
}

bool IsWantedPackage(const DriverEntry& entry, std::string_view os) {
  return entry.Os.View() == os && !ContainsNoCase(FileNameOf(entry.Path), RsteFloppy);
}

/// The byte total of a set of downloads, asked for file by file. No callback watches those requests, so Esc is looked
/// for between them: a server that answers each one slowly would otherwise hold the user for as long as its list is.
class SetSize {
 public:
  /// False once the user has given the run up, or when no key can be watched for.
  bool Add(std::string_view path) {
    if (!escape_.IsRunning() || escape_.Pressed()) return false;
    // The total only feeds the progress text: after a stretch in which no size came, the files go on without it.
    if (escape_.Elapsed() - lastSize_ >= StallTime) return true;
    HttpBufferDescriptor unused{};
    uint64_t headerLength = 0, size = 0;
    static_cast<void>(HttpGetFile(path, unused, headerLength, HttpFileMode::SizeOnly, 0, size));
    total_ += size;
    if (size != 0) lastSize_ = escape_.Elapsed();
    return !escape_.Pressed();
  }
  uint64_t Total() const { return total_; }

 private:
  EscapePoll escape_;
  uint64_t total_ = 0;
  uint64_t lastSize_ = 0;
};

constexpr RunError SizingEnded = {Step::Download, 8, EFI_ABORTED};

Result<AsciiString> SupportPath(std::string_view path) { return Format("/setup%s", path); }

/// The answers and lists of one run, freed with it.
struct Run {
  HttpBufferDescriptor DriverAnswer{};
  uint64_t DriverHeader = 0;
  uint64_t DriverReceived = 0;
  HttpBufferDescriptor BrowserAnswer{};
  uint64_t BrowserHeader = 0;
  DriverList Packages;
  DriverList Support;

  ~Run() {
    FreePool(reinterpret_cast<void*>(DriverAnswer.Buffer));
    FreePool(reinterpret_cast<void*>(BrowserAnswer.Buffer));
  }
};

/// The steps shared by both kinds of package, up to the chosen system and disk. EFI_ABORTED without a message when the
/// user leaves a list.
std::optional<RunError> PrepareRun(Run& run, std::string_view group, uint16_t& os) {
  const auto* identity = LocateProtocol<BoardIdentityRecord>();
  if (LocateProtocol<PostManagerProtocol>() == nullptr) return RunError{Step::Query, 0, EFI_NOT_FOUND};
  if (identity == nullptr) return RunError{Step::Query, 1, EFI_NOT_FOUND};
  const std::string_view model =
      FieldText(std::span(reinterpret_cast<const char*>(identity->Identity), sizeof(identity->Identity)));

  OpenKitloaderProgress(HiiGetString(Str::KitloaderConnecting));
  if (const EFI_STATUS status = NetConnectInit(Progress); Failed(status)) return RunError{Step::Network, 2, status};
  if (const EFI_STATUS status = ResolveDownloadSite(); Failed(status))
    return RunError{Step::Network, static_cast<uint64_t>(status) & 0xFF, status};
  if (const EFI_STATUS status = QueryDriverList(model, run.DriverAnswer, run.DriverHeader, run.DriverReceived);
      Failed(status)) {
    return RunError{Step::Query, 3, status};
  }
  const bool lan = group.empty();
  uint64_t size = 0;
  static_cast<void>(
      HttpGetFile("/setup/Browser.xml", run.BrowserAnswer, run.BrowserHeader, HttpFileMode::ToBuffer, 0, size));
  SetKitloaderProgress(90);
  const std::string_view driverBody = AnswerBody(run.DriverAnswer, run.DriverHeader);
  const EFI_STATUS parsed =
      lan ? ParseLanDriversXml(driverBody, run.Packages) : ParseControllerDriversXml(group, driverBody, run.Packages);
  if (Failed(parsed)) return RunError{Step::Query, 5, parsed};
  if (lan) {
    const EFI_STATUS support =
        ParseSupportModelXml(AnswerBody(run.BrowserAnswer, run.BrowserHeader), model, run.Support);
    if (Failed(support)) return RunError{Step::Query, 6, support};
  }
  CloseKitloaderProgress();

  const auto chosen = KitloaderSelectOs(run.Packages);
  if (!chosen) return RunError{Step::Query, 0, chosen.Status(), true};
  os = *chosen;
  const auto volume = SelectTargetVolume();
  if (!volume) return RunError{Step::Target, 7, volume.Status()};
  gTarget.Volume = *volume;
  return std::nullopt;
}

std::optional<RunError> DownloadLan(const Run& run, std::string_view os) {
  uint64_t total = 0;
  {
    SetSize set;
    for (const DriverEntry& entry : run.Support) {
      const auto path = SupportPath(entry.Path);
      if (!path) return RunError{Step::Download, 8, path.Status()};
      if (!set.Add(*path)) return SizingEnded;
    }
    for (const DriverEntry& entry : run.Packages) {
      if (entry.Os.View() == os) {
        if (!set.Add(entry.Path)) return SizingEnded;
        break;
      }
    }
    total = set.Total();
  }
  for (const DriverEntry& entry : run.Support) {
    const std::string_view name = FileNameOf(entry.Path);
    if (Failed(SetCurrentName(name))) return RunError{Step::Download, 9, EFI_INVALID_PARAMETER};
    OpenKitloaderProgress(BoxText(name).ValueOr());
    const auto path = SupportPath(entry.Path);
    if (!path) return RunError{Step::Download, 8, path.Status()};
    if (const EFI_STATUS status = DownloadToTarget(*path, total); Failed(status))
      return RunError{Step::Download, 9, status};
    CloseKitloaderProgress();
  }
  for (const DriverEntry& entry : run.Packages) {
    if (entry.Os.View() != os) continue;
    if (Failed(SetCurrentName(PackageName))) return RunError{Step::Download, 8, EFI_INVALID_PARAMETER};
    OpenKitloaderProgress(BoxText(PackageName).ValueOr());
    if (const EFI_STATUS status = DownloadToTarget(entry.Path, total); Failed(status))
      return RunError{Step::Download, 8, status};
    CloseKitloaderProgress();
    break;
  }
  return std::nullopt;
}

std::optional<RunError> DownloadController(const Run& run, std::string_view group, std::string_view os) {
  uint64_t total = 0;
  {
    SetSize set;
    for (const DriverEntry& entry : run.Packages) {
      if (IsWantedPackage(entry, os) && !set.Add(entry.Path)) return SizingEnded;
    }
    total = set.Total();
  }
  const bool floppy = !group.empty() && group.size() <= 4 && XmlCompareNoCase(group, "sata", group.size()) == 0;
  for (const DriverEntry& entry : run.Packages) {
    if (!IsWantedPackage(entry, os)) continue;
    const std::string_view name = floppy ? FloppyPackageName : FileNameOf(entry.Path);
    if (Failed(SetCurrentName(name))) return RunError{Step::Download, 8, EFI_INVALID_PARAMETER};
    OpenKitloaderProgress(BoxText(name).ValueOr());
    if (const EFI_STATUS status = DownloadToTarget(entry.Path, total); Failed(status))
      return RunError{Step::Download, 8, status};
    CloseKitloaderProgress();
  }
  return std::nullopt;
}

EFI_STATUS RunKitloader(std::string_view group) {
  std::optional<RunError> error;
  {
    Run run;
    uint16_t os = 0;
    error = PrepareRun(run, group, os);
    if (!error) {
      const std::string_view name = gKitloader.Os[os].Name;
      error = group.empty() ? DownloadLan(run, name) : DownloadController(run, group, name);
    }
    CloseKitloaderProgress();
    NetTeardown();
    gTarget = {};
  }
  if (!error) return EFI_SUCCESS;
  if (!error->Silent) static_cast<void>(ShowKitloaderError(error->At, error->Code));
  return error->Status;
}

}  // namespace

EFI_STATUS InstallKitloaderProtocol() {
  if (LocateProtocol<KitloaderProtocol>() != nullptr) return EFI_SUCCESS;
  return InstallProtocol(gKitloader).Status();
}

EFI_STATUS KitloaderDownloadLanDriver() { return RunKitloader({}); }

EFI_STATUS KitloaderDownloadSataDriver(const char* group) {
  if (group == nullptr || *group == 0) return EFI_INVALID_PARAMETER;
  return RunKitloader(group);
}

}  // namespace foyer
