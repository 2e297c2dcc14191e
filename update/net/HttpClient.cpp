#include "update/net/HttpClient.h"

#include <algorithm>
#include <array>

#include "core/lib/BrowserData.h"
#include "core/lib/Memory.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "platform/BoardSettings.h"
#include "platform/SetupVariable.h"
#include "update/net/ExchangeWatch.h"

namespace foyer {
namespace {

constexpr uint16_t HttpPort = 80;
constexpr size_t ModelQueryLimit = 200;
constexpr size_t FileRequestLimit = 400;
constexpr size_t EscapedModelSize = 64;

struct DownloadSite {
  std::array<char, 128> Host;
  std::array<char, 64> Prefix;
  uint32_t Address;
};

/// One run's connection, from `NetConnectInit` to `NetTeardown`.
struct Connection {
  const BoardNetworkProtocol* Network;
  void* Handle;
  void* Conn;
  DownloadSite Site;
  NetConfigData Config;
  DownloadProgressSink Progress;
  /// The byte total of the current set of downloads, and the bytes of its files that are done.
  uint64_t SetTotal;
  uint64_t SetDone;
  bool FileCounted;
  bool NewRun;
  /// A streamed answer: the sink it goes to, whether its status line was seen, and the first failure.
  HttpCallback Sink;
  bool StatusSeen;
  EFI_STATUS StreamStatus;
};

constinit Connection gNet{};

void ShowPercent(uint32_t percent) {
  if (gNet.Progress.Percent != nullptr) gNet.Progress.Percent(percent);
}

bool IsControl(char character) { return static_cast<uint8_t>(character) < 0x20 || character == 0x7F; }

/// The request text, or EFI_BAD_BUFFER_SIZE when it does not fit and EFI_INVALID_PARAMETER when a part holds a line
/// end or another control character.
template <size_t Size>
EFI_STATUS FormatRequest(std::array<char, Size>& out, std::string_view format, std::string_view a, std::string_view b,
                         std::string_view c) {
  if (!FitsInRequest(a) || !FitsInRequest(b) || !FitsInRequest(c)) return EFI_INVALID_PARAMETER;
  const size_t length = AsciiSPrint(out, format, a, b, c);
  // The format's own text stands beside the parts: a request that lost its end was cut.
  const size_t expected = format.size() - 6 + a.size() + b.size() + c.size();
  return length == expected ? EFI_SUCCESS : EFI_BAD_BUFFER_SIZE;
}

bool IsWhole(const HttpResponseInfo& info) { return uint64_t{info.HeaderLength} + info.ContentLength == info.Received; }

EFI_STATUS BufferDownloadProgress(HttpResponseInfo* info) {
  const uint64_t divisor = uint64_t{info->HeaderLength} + info->ContentLength;
  if (divisor != 0) {
    ShowPercent(static_cast<uint32_t>(std::min<uint64_t>(uint64_t{info->Received} * 100 / divisor, 100)));
  }
  return ExchangeWatch::Check(*info);
}

EFI_STATUS StreamDownloadProgress(HttpResponseInfo* info) {
  if (std::exchange(gNet.NewRun, false)) gNet.SetDone = 0;
  const uint64_t divisor = uint64_t{info->AnnouncedLength} + info->HeaderLength;
  if (divisor == 0) return ExchangeWatch::Check(*info);
  const uint64_t percent = std::min<uint64_t>((uint64_t{info->BodyReceived} + info->HeaderLength) * 100 / divisor, 100);
  ShowPercent(static_cast<uint32_t>(percent));
  if (gNet.SetTotal != 0 && gNet.Progress.BytesDone != nullptr) {
    gNet.Progress.BytesDone(gNet.SetDone + info->BodyReceived, gNet.SetTotal);
  }
  if (percent == 100 && !std::exchange(gNet.FileCounted, true)) gNet.SetDone += info->BodyReceived;
  return ExchangeWatch::Check(*info);
}

/// Passes a streamed answer's chunks on only once its status line says success, and keeps the first failure.
EFI_STATUS CheckedSink(HttpResponseInfo* info) {
  if (Failed(gNet.StreamStatus)) return gNet.StreamStatus;
  if (const EFI_STATUS watched = ExchangeWatch::Check(*info); Failed(watched)) return watched;
  if (!std::exchange(gNet.StatusSeen, true)) {
    const size_t length = std::min<uint64_t>(info->ChunkLength, info->HeaderLength);
    const auto* header = reinterpret_cast<const char*>(info->ChunkData);
    if (header == nullptr || !IsSuccessStatus({header, length})) gNet.StreamStatus = EFI_ABORTED;
  }
  if (!Failed(gNet.StreamStatus) && gNet.Sink != nullptr) gNet.StreamStatus = gNet.Sink(info);
  return gNet.StreamStatus;
}

/// Runs one exchange between `Connect` and `Close`.
template <typename Exchange>
EFI_STATUS Connected(Exchange exchange) {
  TRY(gNet.Network->Connect(gNet.Handle, gNet.Conn));
  const EFI_STATUS status = exchange();
  gNet.Network->Close(gNet.Handle, gNet.Conn);
  return status;
}

void FreeAnswer(HttpBufferDescriptor& answer) {
  FreePool(reinterpret_cast<void*>(answer.Buffer));
  answer = {};
}

EFI_STATUS HttpGetToBuffer(const char* request, HttpBufferDescriptor& answer, uint64_t& headerLength,
                           uint64_t& received) {
  HttpResponseInfo info{};
  return Connected([&]() -> EFI_STATUS {
    const EFI_STATUS status = Watched([&] {
      return gNet.Network->ExchangeToBuffer(gNet.Handle, gNet.Conn, request, &answer, &info, BufferDownloadProgress);
    });
    const std::string_view text(reinterpret_cast<const char*>(answer.Buffer),
                                answer.Buffer != 0 ? std::min<uint64_t>(answer.Length, info.Received) : 0);
    if (Failed(status) || !IsWhole(info) || answer.Length < info.Received ||
        !IsSuccessStatus(text.substr(0, info.HeaderLength))) {
      FreeAnswer(answer);
      return EFI_ABORTED;
    }
    headerLength = info.HeaderLength;
    received = info.Received;
    return EFI_SUCCESS;
  });
}

EFI_STATUS HttpGetStreamed(const char* request, HttpResponseInfo& info, HttpCallback sink, uint64_t& headerLength,
                           uint64_t& received) {
  gNet.Sink = sink;
  gNet.StatusSeen = false;
  gNet.StreamStatus = EFI_SUCCESS;
  gNet.FileCounted = false;
  return Connected([&]() -> EFI_STATUS {
    const EFI_STATUS status = Watched([&] {
      return gNet.Network->ExchangeStreamed(gNet.Handle, gNet.Conn, request, &info, StreamDownloadProgress,
                                            CheckedSink);
    });
    // A service may leave its last chunk to the caller.
    FreePool(reinterpret_cast<void*>(std::exchange(info.ChunkData, 0)));
    if (Failed(gNet.StreamStatus) && gNet.StreamStatus != EFI_ABORTED) return gNet.StreamStatus;
    if (Failed(status) || Failed(gNet.StreamStatus) || !gNet.StatusSeen || !IsWhole(info)) return EFI_ABORTED;
    headerLength = info.HeaderLength;
    received = info.Received;
    return EFI_SUCCESS;
  });
}

EFI_STATUS HttpHead(const char* request, HttpResponseInfo& info) {
  info = {};
  TRY(gNet.Network->SetRemote(gNet.Handle, gNet.Conn, gNet.Site.Address, HttpPort));
  return Connected([&]() -> EFI_STATUS {
    const EFI_STATUS status = gNet.Network->ExchangeHead(gNet.Handle, gNet.Conn, request, &info);
    return Failed(status) || !IsWhole(info) ? EFI_ABORTED : EFI_SUCCESS;
  });
}

void UseFallbackSite() {
  StrCpy(gNet.Site.Host, gBoardSettings.FallbackDownloadHost);
  StrCpy(gNet.Site.Prefix, gBoardSettings.FallbackDownloadPrefix);
  gNet.Site.Address = gBoardSettings.FallbackDownloadAddress;
}

/// The texts that the lookup wrote must end inside their buffers.
bool IsTerminated(std::span<const char> field) { return std::ranges::find(field, '\0') != field.end(); }

}  // namespace

bool FitsInRequest(std::string_view text) { return std::ranges::none_of(text, IsControl); }

Result<AsciiString> FormatModelQuery(std::string_view model) {
  std::array<char, EscapedModelSize> escaped{};
  std::array<char, ModelQueryLimit> request{};
  TRY(UrlEscape(escaped, model));
  TRY(FormatRequest(request,
                    "GET /support/Freshline.asp?Model=%s HTTP/1.1\r\nHost:%s\r\nConnection:Keep-Alive\r\n\r\n%s",
                    FieldText(escaped), gBoardSettings.UpdateServerHost, ""));
  return AsciiString::Copy(FieldText(request));
}

size_t UrlEscapedLength(std::string_view text) {
  size_t length = text.size();
  for (const char character : text)
    length += character == ' ' || character == '+' || character == '(' || character == ')' ? 2 : 0;
  return length;
}

EFI_STATUS UrlEscape(std::span<char> out, std::string_view text) {
  if (out.empty()) return EFI_BUFFER_TOO_SMALL;
  out[0] = 0;
  if (UrlEscapedLength(text) >= out.size()) return EFI_BUFFER_TOO_SMALL;
  size_t at = 0;
  for (const char character : text) {
    const char* escape = character == ' '   ? "%20"
                         : character == '+' ? "%2b"
                         : character == '(' ? "%28"
                         : character == ')' ? "%29"
                                            : nullptr;
    if (escape == nullptr) {
      out[at++] = character;
    } else {
      for (; *escape != 0; ++escape) out[at++] = *escape;
    }
  }
  out[at] = 0;
  return EFI_SUCCESS;
}

bool IsSuccessStatus(std::string_view header) {
  constexpr std::string_view Version = "HTTP/1.";
  return header.size() >= 12 && header.starts_with(Version) && header[8] == ' ' && header[9] == '2' &&
         header[10] >= '0' && header[10] <= '9' && header[11] >= '0' && header[11] <= '9';
}

std::string_view AnswerBody(const HttpBufferDescriptor& answer, uint64_t headerLength) {
  if (answer.Buffer == 0 || headerLength > answer.Length) return {};
  return std::string_view(reinterpret_cast<const char*>(answer.Buffer), answer.Length).substr(headerLength);
}

EFI_STATUS NetConnectInit(const DownloadProgressSink& progress) {
  gNet.Progress = progress;
  TRY(GetBrowserData(MutableBytesOf(gNet.Config), &BoardVariableGuid, NetConfigVariableName));
  ShowPercent(10);
  gNet.Network = TRY(RequireProtocol<BoardNetworkProtocol>());
  if (const EFI_STATUS status = gNet.Network->Init(&gNet.Handle); Failed(status)) {
    gNet.Network = nullptr;
    return status;
  }
  TRY(gNet.Network->Open(gNet.Handle, &gNet.Conn));
  ShowPercent(30);
  return EFI_SUCCESS;
}

EFI_STATUS ResolveDownloadSite() {
  TRY(gNet.Network->SetRemote(gNet.Handle, gNet.Conn, gBoardSettings.UpdateServerAddress, HttpPort));
  TRY(gNet.Network->Connect(gNet.Handle, gNet.Conn));
  gNet.Site = {};
  const auto* site = LocateProtocol<DownloadSiteProtocol>();
  uint8_t address[4] = {};
  const EFI_STATUS status = site != nullptr ? site->Lookup(gNet.Network, gNet.Handle, gNet.Conn, gNet.Site.Host.data(),
                                                           gNet.Site.Prefix.data(), address)
                                            : EFI_NOT_FOUND;
  __builtin_memcpy(&gNet.Site.Address, address, sizeof(address));
  const bool usable = status == EFI_SUCCESS && gNet.Site.Address != 0 && IsTerminated(gNet.Site.Host) &&
                      IsTerminated(gNet.Site.Prefix) && FitsInRequest(FieldText(gNet.Site.Host)) &&
                      FitsInRequest(FieldText(gNet.Site.Prefix));
  if (!usable) UseFallbackSite();
  ShowPercent(50);
  gNet.Network->Close(gNet.Handle, gNet.Conn);
  return EFI_SUCCESS;
}

EFI_STATUS QueryDriverList(std::string_view model, HttpBufferDescriptor& answer, uint64_t& headerLength,
                           uint64_t& received) {
  const auto request = FormatModelQuery(model);
  EFI_STATUS status = request.Status();
  if (!Failed(status))
    status = gNet.Network->SetRemote(gNet.Handle, gNet.Conn, gBoardSettings.UpdateServerAddress, HttpPort);
  if (!Failed(status)) status = HttpGetToBuffer(request->CStr(), answer, headerLength, received);
  ShowPercent(70);
  return status;
}

EFI_STATUS HttpGetFile(std::string_view path, HttpBufferDescriptor& answer, uint64_t& headerLength, HttpFileMode mode,
                       uint64_t total, uint64_t& size, HttpCallback sink) {
  AsciiString escaped;
  if (path.find(' ') != std::string_view::npos) {
    escaped = TRY(AsciiString::WithLength(UrlEscapedLength(path)));
    TRY(UrlEscape({escaped.data(), escaped.size() + 1}, path));
    path = escaped.View();
  }
  const std::string_view host = FieldText(gNet.Site.Host);
  const std::string_view prefix = FieldText(gNet.Site.Prefix);
  std::array<char, FileRequestLimit> request{};
  HttpResponseInfo info{};
  switch (mode) {
    case HttpFileMode::ToBuffer:
      TRY(FormatRequest(request, "GET %s%s HTTP/1.1\r\nHost: %s\r\nConnection: Close\r\n\r\n", prefix, path, host));
      TRY(gNet.Network->SetRemote(gNet.Handle, gNet.Conn, gNet.Site.Address, HttpPort));
      return HttpGetToBuffer(request.data(), answer, headerLength, size);
    case HttpFileMode::Streamed:
      TRY(FormatRequest(request, "HEAD %s%s HTTP/1.1\r\nHost: %s\r\nConnection: Close\r\n\r\n", prefix, path, host));
      static_cast<void>(HttpHead(request.data(), info));
      TRY(FormatRequest(request, "GET %s%s HTTP/1.1\r\nHost: %s\r\nConnection: Close\r\n\r\n", prefix, path, host));
      gNet.SetTotal = total;
      info.ContentLength = info.BodyReceived = info.ChunkLength = 0;
      TRY(gNet.Network->SetRemote(gNet.Handle, gNet.Conn, gNet.Site.Address, HttpPort));
      return HttpGetStreamed(request.data(), info, sink, headerLength, size);
    case HttpFileMode::SizeOnly:
      TRY(FormatRequest(request, "HEAD %s%s HTTP/1.1\r\nHost: %s\r\nConnection: Close\r\n\r\n", prefix, path, host));
      size = Failed(HttpHead(request.data(), info)) ? 0 : info.AnnouncedLength;
      return EFI_SUCCESS;
  }
  return EFI_INVALID_PARAMETER;
}

void NetTeardown() {
  gNet.SetTotal = 0;
  gNet.NewRun = true;
  if (gNet.Network != nullptr) {
    if (gNet.Conn != nullptr) gNet.Network->Release(gNet.Handle, gNet.Conn);
    gNet.Network->Shutdown(gNet.Handle);
  }
  gNet.Network = nullptr;
  gNet.Handle = gNet.Conn = nullptr;
}

}  // namespace foyer
