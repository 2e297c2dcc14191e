#include "update/skyburn/Skyburn.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/Mouse.h"
#include "core/lib/BrowserData.h"
#include "core/lib/Event.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "graphics/screen/Screen.h"
#include "platform/BoardSettings.h"
#include "platform/SetupVariable.h"
#include "platform/protocols/BoardIdentity.h"
#include "platform/protocols/BoardNetwork.h"
#include "platform/protocols/Skyburn.h"
#include "platform/uefi/SimpleTextInput.h"
#include "strings/Tokens.h"
#include "ui/files/Volumes.h"
#include "ui/popups/Boxes.h"
#include "ui/popups/PictureMessageBox.h"
#include "update/flash/FlashRequests.h"
#include "update/flash/ImageFile.h"
#include "update/flash/Rapidburn.h"
#include "update/net/ExchangeWatch.h"
#include "update/net/HttpClient.h"
#include "update/net/RawInflate.h"
#include "update/skyburn/FirmwareAnswer.h"

namespace foyer {
namespace {

constexpr uint16_t HttpPort = 80;
/// How long a key that is still on its way from the form's Enter may take to arrive, before it is dropped.
constexpr uint64_t KeyDrainTime = 3'000'000;
/// No archive, and no image in it, of this board's firmware comes near this size: a larger one is refused before it
/// is allocated.
constexpr uint32_t LargestDownload = 64 * 1024 * 1024;
/// The file that the next boot programs from, in a USB disk's root.
constexpr std::u16string_view ImageFileName = u"R5308.ROM";
constexpr std::u16string_view ImageFilePath = u"\\R5308.ROM";
/// The most that one write hands the volume.
constexpr size_t WritePiece = 0x80000;
constexpr size_t DownloadingTextLength = 63;
constexpr std::string_view SitePrefix = "/downloadsite";
/// The picture box's type and its line splitter's indent.
constexpr uint8_t UpdateOrCancel = 4;
constexpr uint64_t ConfirmationIndent = 4;

constinit const SkyburnProtocol gSkyburn = {.Run = SkyburnRun};

/// The choices of the network settings' download server.
enum class ServerChoice : uint8_t { Maker, Fallback, WebServer, China, Nearest };

struct DownloadServer {
  std::array<char, 40> Host{};
  std::array<char, 40> Prefix{};
  uint32_t Address = 0;
};

/// The archive being received: its buffer, how much of it is filled, and the header length of the answer seen last.
struct DownloadState {
  MutableByteSpan Archive;
  size_t Offset;
  uint32_t HeaderLength;
  bool Streaming;
  EFI_STATUS Status;
};
constinit DownloadState gDownload{};

uint8_t ShowSkyburnMessage(Str message) {
  return ShowMessageBoxText(HiiGetString(Str::SkyburnTitle), HiiGetString(message), MessageBoxType::Ok);
}

/// The Enter that started the update may still be on its way; it must not answer the first box.
void DropPendingKey() {
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* input = gSystemTable->ConIn;
  auto timer = CreateTimerEvent(nullptr, nullptr, TimerRelative, KeyDrainTime);
  if (input == nullptr || !timer) return;
  EFI_EVENT events[] = {input->WaitForKey, timer->Get()};
  UINTN index = 0;
  if (Failed(gBootServices->WaitForEvent(2, events, &index)) || index != 0) return;
  EFI_INPUT_KEY key{};
  static_cast<void>(input->ReadKeyStroke(input, &key));
}

EFI_STATUS DownloadProgress(HttpResponseInfo* info) {
  if (info == nullptr) return EFI_SUCCESS;
  const uint64_t divisor = uint64_t{info->HeaderLength} + info->ContentLength;
  if (divisor != 0) SetProgressPercent(std::min<uint64_t>(uint64_t{info->Received} * 100 / divisor, 100));
  return ExchangeWatch::Check(*info);
}

/// Copies the body of the answer into the archive. An answer that is no success, or that brings more than the HEAD
/// announced, stops the exchange.
EFI_STATUS DownloadSink(HttpResponseInfo* info) {
  if (!gDownload.Streaming || info == nullptr) return EFI_SUCCESS;
  if (Failed(gDownload.Status)) return gDownload.Status;
  if (const EFI_STATUS watched = ExchangeWatch::Check(*info); Failed(watched)) return watched;
  ByteSpan chunk(reinterpret_cast<const uint8_t*>(info->ChunkData), info->ChunkData != 0 ? info->ChunkLength : 0);
  if (info->HeaderLength != gDownload.HeaderLength) {
    gDownload.HeaderLength = info->HeaderLength;
    const std::string_view header(reinterpret_cast<const char*>(chunk.data()),
                                  std::min<size_t>(chunk.size(), info->HeaderLength));
    if (chunk.size() < info->HeaderLength || !IsSuccessStatus(header)) return gDownload.Status = EFI_ABORTED;
    chunk = chunk.subspan(info->HeaderLength);
  }
  if (chunk.size() > gDownload.Archive.size() - gDownload.Offset) return gDownload.Status = EFI_BAD_BUFFER_SIZE;
  std::ranges::copy(chunk, gDownload.Archive.begin() + static_cast<ptrdiff_t>(gDownload.Offset));
  gDownload.Offset += chunk.size();
  return EFI_SUCCESS;
}

Result<Buffer> UnpackFirstMember(ByteSpan archive) {
  const ZipMember member = TRY(ReadZipMember(archive));
  if (member.UncompressedSize == 0 || member.UncompressedSize > LargestDownload) return EFI_BAD_BUFFER_SIZE;
  Buffer image = TRY(Buffer::Uninitialized(member.UncompressedSize));
  uint32_t written = member.UncompressedSize;
  auto consumed = static_cast<uint32_t>(member.Data.size());
  if (InflateRaw(image.data(), &written, member.Data.data(), &consumed) != 0) return EFI_ABORTED;
  image.Truncate(written);
  return image;
}

/// The USB disk that the image is kept on.
EFI_HANDLE WaitForUsbVolume() {
  auto volumes = EnumerateFileSystems(false);
  if (!volumes) return nullptr;
  const auto usb = std::ranges::find_if(*volumes, &VolumeRecord::Usb);
  return usb != volumes->end() ? usb->Handle : nullptr;
}

/// Writes the image as a file of the disk's root. A file of that name goes first, so that nothing of it outlives the
/// new one, and a write that fails leaves no file.
EFI_STATUS SaveImageToUsb(EFI_HANDLE volume, ByteSpan rom) {
  const OpenFile root = TRY(OpenFile::OpenRoot(volume));
  if (auto old = root.Open(ImageFileName, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE)) TRY(old->Delete());
  OpenFile file = TRY(root.Open(ImageFileName, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE));
  EFI_STATUS status = EFI_SUCCESS;
  for (size_t at = 0; at < rom.size() && !Failed(status); at += WritePiece) {
    status = file.Write(rom.subspan(at, std::min(WritePiece, rom.size() - at)));
  }
  if (!Failed(status)) status = file.Flush();
  if (Failed(status)) static_cast<void>(file.Delete());
  return status;
}

/// Where the update goes when the management engine asks for the reboot path.
enum class MeReflash : uint8_t { NotNeeded, Abandoned };

/// Keeps the image on a USB disk and asks the next boot to program it, then resets. Without a disk, or when the image
/// cannot be kept, nothing is programmed: the management engine does not allow it now.
MeReflash PrepareMeReflash(ByteSpan rom) {
  if (!ManagementEngineWantsRebootPath()) return MeReflash::NotNeeded;
  EFI_HANDLE usb = nullptr;
  while ((usb = WaitForUsbVolume()) == nullptr) {
    if (ShowSkyburnMessage(Str::SkyburnInsertUsb) != FirstButton) return MeReflash::Abandoned;
  }
  if (Failed(SaveImageToUsb(usb, rom)) || Failed(RequestImageUpdateAtNextBoot(ImageFilePath))) {
    ShowSkyburnMessage(Str::SkyburnSaveError);
    return MeReflash::Abandoned;
  }
  ShowSkyburnMessage(Str::SkyburnRebootNotice);
  ClearSioFlashBits();
  ColdResetSystem();
}

/// The image inside the downloaded file. Plain HTTP gives no word on what arrived: only this board's image counts.
std::optional<MutableByteSpan> BoardImageIn(MutableByteSpan file) {
  const auto rom = StripImageTrailer(file);
  if (!rom || !ValidateFirmwareImage(*rom, VersionGate::Open)) return std::nullopt;
  return rom;
}

/// Checks the board's image as the flash utility checks one from a disk, and programs it.
void SkyburnFlashDownloaded(MutableByteSpan rom, const String& title) {
  if (gBoardFlash == nullptr || !PassesVersionGate(rom)) return;
  void* checked = rom.data();
  if (Failed(RapidburnSecureCheck(rom.size(), checked))) return;
  const ByteSpan image(static_cast<const uint8_t*>(checked), RomSize);
  if (PrepareMeReflash(image) == MeReflash::Abandoned) return;
  // A copy on a USB disk, for a later update from it; the update goes on without one.
  if (EFI_HANDLE usb = WaitForUsbVolume()) static_cast<void>(SaveImageToUsb(usb, image));

  gBoardFlash->ImageBuffer = checked;
  gBoardFlash->ImageTitle = title.CStr();
  gBoardFlash->ImagePath = u"Freshline";
  if (Failed(RapidburnProgramImage())) return ReportFlashFailure(title);
  MouseInit();
  MouseRestore(&gGraphicsScreen.Pointer);
  CloseProgressPopup();
  ShowSkyburnMessage(Str::ProgrammingSuccess);
  ColdResetSystem();
}

/// One run over the network service: its connection, and what the servers said. The service is given back only as
/// far as it was taken.
class UpdateSession {
 public:
  explicit UpdateSession(const String& title) : title_(title) {}
  UpdateSession(const UpdateSession&) = delete;
  UpdateSession& operator=(const UpdateSession&) = delete;
  ~UpdateSession() {
    CloseProgressPopup();
    if (!started_) return;
    if (connected_) network_->Close(handle_, conn_);
    if (conn_ != nullptr) network_->Release(handle_, conn_);
    network_->Shutdown(handle_);
  }

  /// The firmware image, or nothing when the run ended; every failure has shown its message by then.
  std::optional<Buffer> Download() {
    network_ = LocateProtocol<BoardNetworkProtocol>();
    if (network_ == nullptr) return Stop(Str::SkyburnConnectionError);
    OpenProgressPopup(title_.CStr(), HiiGetString(Str::KitloaderConnecting).CStr(), 0);
    if (Failed(GetBrowserData(MutableBytesOf(config_), &BoardVariableGuid, NetConfigVariableName))) return Stop();
    if (Failed(ConnectToUpdateServer())) return Stop(Str::SkyburnNoInternet);
    ChooseServer();
    SetProgressPercent(100);

    OpenProgressPopup(title_.CStr(), HiiGetString(Str::SkyburnRetrieving).CStr(), 0);
    const EFI_STATUS query = QueryLatestFirmware();
    if (query == EFI_UNSUPPORTED) return Stop(Str::SkyburnUpToDate);
    if (Failed(query)) return Stop(Str::SkyburnNoUpdate);
    Disconnect();
    // The offer stands alone: the box that waited for it would show round its edges.
    CloseProgressPopup();
    if (!Confirmed()) return Stop();

    const auto url = FileUrl();
    if (!url) return Stop(Str::SkyburnDownloadIncomplete);
    OpenProgressPopup(title_.CStr(), DownloadingText().CStr(), 0);
    if (Failed(network_->SetRemote(handle_, conn_, server_.Address, HttpPort)) ||
        Failed(network_->Connect(handle_, conn_))) {
      return Stop(Str::SkyburnConnectionError);
    }
    connected_ = true;
    auto image = DownloadZipImage(*url);
    if (!image) return Stop(Str::SkyburnDownloadIncomplete);
    return std::move(*image);
  }

  const NetConfigData& Config() const { return config_; }

 private:
  std::nullopt_t Stop(std::optional<Str> message = std::nullopt) const {
    CloseProgressPopup();
    if (message) ShowSkyburnMessage(*message);
    return std::nullopt;
  }

  EFI_STATUS ConnectToUpdateServer() {
    SetProgressPercent(10);
    TRY(network_->Init(&handle_));
    started_ = true;
    SetProgressPercent(20);
    void* connection = nullptr;
    TRY(network_->Open(handle_, &connection));
    conn_ = connection;
    SetProgressPercent(40);
    TRY(network_->SetRemote(handle_, conn_, gBoardSettings.UpdateServerAddress, HttpPort));
    SetProgressPercent(50);
    TRY(network_->Connect(handle_, conn_));
    connected_ = true;
    SetProgressPercent(80);
    return EFI_SUCCESS;
  }

  void Disconnect() {
    if (std::exchange(connected_, false)) network_->Close(handle_, conn_);
  }

  void UseServer(const char* host, std::string_view prefix, uint32_t address) {
    StrCpy(server_.Host, host);
    StrCpy(server_.Prefix, prefix);
    server_.Address = address;
  }

  /// The server of the settings' choice. The update server names the nearest one over the connection to it.
  void ChooseServer() {
    const BoardSettings& board = gBoardSettings;
    switch (static_cast<ServerChoice>(config_.ServerChoice)) {
      case ServerChoice::Maker: return UseServer(board.MakerDownloadHost, "", board.MakerDownloadAddress);
      case ServerChoice::WebServer: return UseServer(board.WebServerHost, SitePrefix, board.UpdateServerAddress);
      case ServerChoice::China: return UseServer(board.ChinaDownloadHost, SitePrefix, board.ChinaDownloadAddress);
      case ServerChoice::Nearest:
        if (LookUpNearestServer()) return;
        break;
      case ServerChoice::Fallback: break;
    }
    // The fallback server also stands for a choice that names no server, as a value from an older setting might.
    UseServer(board.FallbackDownloadHost, SitePrefix, board.FallbackDownloadAddress);
  }

  bool LookUpNearestServer() {
    const auto* site = LocateProtocol<DownloadSiteProtocol>();
    if (site == nullptr) return false;
    DownloadServer found;
    uint8_t address[4] = {};
    if (site->Lookup(network_, handle_, conn_, found.Host.data(), found.Prefix.data(), address) != EFI_SUCCESS) {
      return false;
    }
    __builtin_memcpy(&found.Address, address, sizeof(address));
    const auto terminated = [](std::span<const char> text) { return std::ranges::find(text, '\0') != text.end(); };
    if (found.Address == 0 || !terminated(found.Host) || !terminated(found.Prefix) ||
        !FitsInRequest(FieldText(found.Host)) || !FitsInRequest(FieldText(found.Prefix))) {
      return false;
    }
    server_ = found;
    return true;
  }

  /// EFI_UNSUPPORTED when the server names no firmware for the board, EFI_ABORTED for every other failure.
  EFI_STATUS QueryLatestFirmware() {
    const auto* identity = LocateProtocol<BoardIdentityRecord>();
    if (identity == nullptr) return EFI_ABORTED;
    const std::string_view model =
        FieldText(std::span(reinterpret_cast<const char*>(identity->Identity), sizeof(identity->Identity)));
    const auto request = FormatModelQuery(model);
    if (!request) return EFI_ABORTED;

    HttpBufferDescriptor answer{};
    HttpResponseInfo info{};
    const EFI_STATUS status = Watched(
        [&] { return network_->ExchangeToBuffer(handle_, conn_, request->CStr(), &answer, &info, DownloadProgress); });
    const Owned<uint8_t> owned(reinterpret_cast<uint8_t*>(answer.Buffer));
    const std::string_view text(reinterpret_cast<const char*>(answer.Buffer),
                                answer.Buffer != 0 ? std::min<uint64_t>(answer.Length, info.Received) : 0);
    if (Failed(status) || uint64_t{info.HeaderLength} + info.ContentLength != info.Received ||
        text.size() != info.Received || !IsSuccessStatus(text.substr(0, info.HeaderLength))) {
      return EFI_ABORTED;
    }
    const std::string_view body = text.substr(info.HeaderLength);
    const EFI_STATUS parsed = ParseFirmwareAnswer(body, FirmwareLine::Normal, offer_);
    if (parsed == EFI_UNSUPPORTED) return parsed;
    if (Failed(parsed)) return EFI_ABORTED;
    const auto description = ParseXmlDescription(body);
    if (!description) return EFI_ABORTED;
    auto widened = AsciiToUnicodeDup(*description);
    if (!widened) return EFI_ABORTED;
    description_ = std::move(*widened);
    // The version is only shown: the image's own identity block decides whether it may be installed.
    return FieldText(offer_.Version).contains('.') ? EFI_SUCCESS : EFI_ABORTED;
  }

  bool Confirmed() const {
    String header = HiiGetString(Str::SkyburnFirmwareVersion);
    const auto version = AsciiToUnicodeDup(FieldText(offer_.Version));
    if (!version || Failed(header.Append(*version))) return false;
    uint16_t answer = PictureBoxSecondButton;
    const EFI_STATUS shown = ShowPictureMessageBox(title_.CStr(), description_.CStr(), header.CStr(), &answer,
                                                   ConfirmationIndent, UpdateOrCancel);
    return Succeeded(shown) && answer == PictureBoxFirstButton;
  }

  /// The server's path behind the download server's prefix, escaped for the request line.
  Result<AsciiString> FileUrl() const {
    const AsciiString url = TRY(Format("%s%s", FieldText(server_.Prefix), FieldText(offer_.Path)));
    AsciiString escaped = TRY(AsciiString::WithLength(UrlEscapedLength(url)));
    TRY(UrlEscape({escaped.data(), escaped.size() + 1}, url.View()));
    return escaped;
  }

  String DownloadingText() const {
    const auto octet = [this](int at) { return (server_.Address >> (8 * at)) & 0xFF; };
    String text = Format(u"%s (%d.%d.%d.%d)", HiiGetString(Str::SkyburnDownloading).View(), octet(0), octet(1),
                         octet(2), octet(3))
                      .ValueOr();
    text.Truncate(DownloadingTextLength);
    return text;
  }

  Result<Buffer> DownloadZipImage(const AsciiString& url) {
    gDownload = {};
    const std::string_view host = FieldText(server_.Host);
    const AsciiString head =
        TRY(Format("HEAD %s HTTP/1.1\r\nHost:%s\r\nConnection:Keep-Alive\r\n\r\n", url.View(), host));
    HttpResponseInfo info{};
    if (Failed(network_->ExchangeHead(handle_, conn_, head.CStr(), &info))) return EFI_ABORTED;
    const uint32_t length = info.AnnouncedLength;
    if (length == 0 || length > LargestDownload) return EFI_ABORTED;
    Buffer archive = TRY(Buffer::Uninitialized(length));

    const AsciiString get =
        TRY(Format("GET %s HTTP/1.1\r\nHost:%s\r\nConnection:Keep-Alive\r\n\r\n", url.View(), host));
    info.HeaderLength = info.ContentLength = info.Received = info.ChunkLength = 0;
    gDownload.Archive = archive.Span();
    gDownload.Streaming = true;
    const EFI_STATUS status = Watched(
        [&] { return network_->ExchangeStreamed(handle_, conn_, get.CStr(), &info, DownloadProgress, DownloadSink); });
    gDownload.Streaming = false;
    FreePool(reinterpret_cast<void*>(std::exchange(info.ChunkData, 0)));
    // Only the whole archive that the HEAD announced is unpacked.
    if (Failed(status) || Failed(gDownload.Status) || info.BodyReceived != length || info.AnnouncedLength != length ||
        gDownload.Offset != length) {
      gDownload = {};
      return EFI_ABORTED;
    }
    gDownload = {};
    return UnpackFirstMember(archive);
  }

  const String& title_;
  const BoardNetworkProtocol* network_ = nullptr;
  void* handle_ = nullptr;
  void* conn_ = nullptr;
  bool started_ = false;
  bool connected_ = false;
  NetConfigData config_{};
  DownloadServer server_;
  FirmwareOffer offer_;
  String description_;
};

}  // namespace

EFI_STATUS InstallSkyburnProtocol() {
  if (LocateProtocol<SkyburnProtocol>() != nullptr) return EFI_SUCCESS;
  static_cast<void>(InstallProtocol(gSkyburn));
  return EFI_SUCCESS;
}

EFI_STATUS SkyburnRun() {
  DropPendingKey();
  const String title = HiiGetString(Str::SkyburnTitle);
  std::optional<Buffer> image;
  NetConfigData config{};
  {
    const ProgressRedrawTimer redraw;
    UpdateSession session(title);
    image = session.Download();
    config = session.Config();
  }
  if (!image) return EFI_ABORTED;
  const auto rom = BoardImageIn(image->Span());
  if (!rom) {
    ShowSkyburnMessage(Str::SkyburnDownloadIncomplete);
    return EFI_ABORTED;
  }
  // The server that served the image is kept as the settings' choice.
  static_cast<void>(WriteVariable(NetConfigVariableName, BoardVariableGuid, PersistentRuntime, BytesOf(config)));
  SkyburnFlashDownloaded(*rom, title);
  return EFI_ABORTED;
}

}  // namespace foyer
