#include "reference/board/network/BoardNetwork.h"

#include <algorithm>
#include <string_view>

#include "core/lib/Debug.h"
#include "core/lib/Event.h"
#include "core/lib/Memory.h"
#include "core/lib/Services.h"
#include "core/lib/String.h"
#include "platform/protocols/BoardNetwork.h"

namespace foyer::reference {
namespace {

/// A longer header is refused, and a larger answer is not kept in memory.
constexpr size_t HeaderLimit = 16 * 1024;
constexpr size_t BufferedAnswerLimit = 64 * 1024 * 1024;
constexpr size_t ChunkSize = 64 * 1024;
/// A header is a packet or two: one that has not ended in this time never will, however its bytes keep coming.
constexpr uint64_t HeaderTime = Seconds(30);

struct Connection {
  uint32_t Address;
  uint16_t Port;
  bool Connected;
};

constinit NetTransport gTransport{};
constinit uint8_t gService = 0;

bool HaveTransport() { return gTransport.Connect != nullptr || Tcp4Transport() != nullptr; }

const NetTransport& Transport() { return gTransport.Connect != nullptr ? gTransport : *Tcp4Transport(); }

char Lower(char character) { return character >= 'A' && character <= 'Z' ? character + 32 : character; }

/// The header's length with its empty line, or 0 while it is not complete.
size_t HeaderEnd(std::string_view bytes) {
  const size_t at = bytes.find("\r\n\r\n");
  return at == std::string_view::npos ? 0 : at + 4;
}

/// The value of the Content-Length line; 0 when there is none or it is not a number that fits.
uint32_t ContentLengthOf(std::string_view header) {
  constexpr std::string_view Name = "\r\ncontent-length:";
  for (size_t at = 0; at + Name.size() <= header.size(); ++at) {
    if (!std::ranges::equal(header.substr(at, Name.size()), Name, {}, Lower)) continue;
    size_t digit = at + Name.size();
    while (digit < header.size() && header[digit] == ' ') ++digit;
    uint64_t value = 0;
    for (; digit < header.size() && header[digit] >= '0' && header[digit] <= '9'; ++digit) {
      value = value * 10 + static_cast<uint64_t>(header[digit] - '0');
      if (value > UINT32_MAX) return 0;
    }
    return static_cast<uint32_t>(value);
  }
  return 0;
}

std::string_view AsText(ByteSpan bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

EFI_STATUS Send(const char* request) {
  if (request == nullptr) return EFI_INVALID_PARAMETER;
  const std::string_view text(request);
  return Transport().Send(Transport().Context, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

/// Reads until the header is complete, and fills in what it says. The caller's progress hears of each piece before
/// that, and may end the exchange.
Result<Buffer> ReadHeader(HttpResponseInfo& info, HttpCallback progress) {
  const Event deadline = TRY(CreateTimerEvent(nullptr, nullptr, TimerRelative, HeaderTime));
  Buffer bytes = TRY(Buffer::WithSize(HeaderLimit));
  size_t filled = 0;
  for (;;) {
    const size_t got = TRY(Transport().Receive(Transport().Context, bytes.Span().subspan(filled)));
    if (got == 0) return EFI_ABORTED;
    filled += got;
    info.Received = static_cast<uint32_t>(filled);
    const size_t end = HeaderEnd(AsText(bytes.Span().first(filled)));
    if (end != 0) {
      info.HeaderLength = static_cast<uint32_t>(end);
      info.AnnouncedLength = info.ContentLength = ContentLengthOf(AsText(bytes.Span().first(end)));
      info.BodyReceived = static_cast<uint32_t>(filled - end);
      bytes.Truncate(filled);
      return bytes;
    }
    if (filled == HeaderLimit) return EFI_PROTOCOL_ERROR;
    if (deadline.Fired()) return EFI_TIMEOUT;
    if (progress != nullptr) TRY(progress(&info));
  }
}

bool Complete(const HttpResponseInfo& info) {
  return uint64_t{info.Received} >= uint64_t{info.HeaderLength} + info.ContentLength;
}

EFI_STATUS Init(void** handle) {
  if (handle == nullptr) return EFI_INVALID_PARAMETER;
  if (!HaveTransport()) return EFI_NOT_READY;
  *handle = &gService;
  return EFI_SUCCESS;
}

EFI_STATUS Shutdown(void* handle) { return handle == &gService ? EFI_SUCCESS : EFI_INVALID_PARAMETER; }

EFI_STATUS Open(void* handle, void** connection) {
  if (handle != &gService || connection == nullptr) return EFI_INVALID_PARAMETER;
  *connection = TRY(Make<Connection>()).Release();
  return EFI_SUCCESS;
}

EFI_STATUS Release(void* handle, void* connection) {
  if (handle != &gService || connection == nullptr) return EFI_INVALID_PARAMETER;
  Owned<Connection> owned(static_cast<Connection*>(connection));
  if (owned->Connected) Transport().Close(Transport().Context);
  return EFI_SUCCESS;
}

EFI_STATUS SetRemote(void*, void* connection, uint32_t address, uint16_t port) {
  if (connection == nullptr) return EFI_INVALID_PARAMETER;
  static_cast<Connection*>(connection)->Address = address;
  static_cast<Connection*>(connection)->Port = port;
  return EFI_SUCCESS;
}

EFI_STATUS Connect(void*, void* connection) {
  auto* open = static_cast<Connection*>(connection);
  if (open == nullptr || open->Connected) return EFI_INVALID_PARAMETER;
  TRY(Transport().Connect(Transport().Context, open->Address, open->Port));
  open->Connected = true;
  DebugPrint("network: connected to host %d\n", open->Address >> 24);
  return EFI_SUCCESS;
}

EFI_STATUS Close(void*, void* connection) {
  auto* open = static_cast<Connection*>(connection);
  if (open == nullptr) return EFI_INVALID_PARAMETER;
  if (std::exchange(open->Connected, false)) Transport().Close(Transport().Context);
  return EFI_SUCCESS;
}

EFI_STATUS ExchangeToBuffer(void*, void*, const char* request, HttpBufferDescriptor* answer, HttpResponseInfo* info,
                            HttpCallback progress) {
  if (answer == nullptr || info == nullptr) return EFI_INVALID_PARAMETER;
  TRY(Send(request));
  *info = {};
  Buffer bytes = TRY(ReadHeader(*info, progress));
  const uint64_t whole = uint64_t{info->HeaderLength} + info->ContentLength;
  if (whole > BufferedAnswerLimit) return EFI_BAD_BUFFER_SIZE;
  TRY(bytes.Resize(std::max<size_t>(whole, bytes.size())));
  size_t filled = info->Received;
  if (progress != nullptr) TRY(progress(info));
  while (filled < whole) {
    const size_t got = TRY(Transport().Receive(Transport().Context, bytes.Span().subspan(filled)));
    if (got == 0) break;
    filled += got;
    info->Received = static_cast<uint32_t>(filled);
    info->BodyReceived = static_cast<uint32_t>(filled - info->HeaderLength);
    if (progress != nullptr) TRY(progress(info));
  }
  bytes.Truncate(filled);
  answer->Length = filled;
  answer->Buffer = reinterpret_cast<uint64_t>(bytes.Release());
  return EFI_SUCCESS;
}

EFI_STATUS ExchangeHead(void*, void*, const char* request, HttpResponseInfo* info) {
  if (info == nullptr) return EFI_INVALID_PARAMETER;
  TRY(Send(request));
  *info = {};
  const Buffer header = TRY(ReadHeader(*info, nullptr));
  // A HEAD answer announces a body that does not follow.
  info->ContentLength = 0;
  info->Received = info->HeaderLength;
  info->BodyReceived = 0;
  return EFI_SUCCESS;
}

EFI_STATUS StreamAnswer(const char* request, HttpResponseInfo* info, HttpCallback progress, HttpCallback sink) {
  TRY(Send(request));
  Buffer chunk = TRY(ReadHeader(*info, progress));
  for (;;) {
    info->ChunkData = reinterpret_cast<uint64_t>(chunk.data());
    info->ChunkLength = static_cast<uint32_t>(chunk.size());
    if (sink != nullptr) TRY(sink(info));
    if (progress != nullptr) TRY(progress(info));
    if (Complete(*info)) break;
    TRY(chunk.Resize(ChunkSize));
    const size_t got = TRY(Transport().Receive(Transport().Context, chunk.Span()));
    if (got == 0) break;
    chunk.Truncate(got);
    info->Received += static_cast<uint32_t>(got);
    info->BodyReceived += static_cast<uint32_t>(got);
  }
  return EFI_SUCCESS;
}

/// The chunk buffer is the service's own, and gone once the exchange is over.
EFI_STATUS ExchangeStreamed(void*, void*, const char* request, HttpResponseInfo* info, HttpCallback progress,
                            HttpCallback sink) {
  if (info == nullptr) return EFI_INVALID_PARAMETER;
  *info = {};
  const EFI_STATUS status = StreamAnswer(request, info, progress, sink);
  info->ChunkData = 0;
  info->ChunkLength = 0;
  return status;
}

constinit const BoardNetworkProtocol gBoardNetwork = {
    .Init = Init,
    .Shutdown = Shutdown,
    .Open = Open,
    .Release = Release,
    .SetRemote = SetRemote,
    .Connect = Connect,
    .Close = Close,
    .Reserved7 = nullptr,
    .Reserved8 = nullptr,
    .Reserved9 = nullptr,
    .ExchangeToBuffer = ExchangeToBuffer,
    .ExchangeHead = ExchangeHead,
    .ExchangeStreamed = ExchangeStreamed,
};

/// The reference board has one download server, which the update server's network reaches directly.
EFI_STATUS Lookup(const BoardNetworkProtocol* network, void*, void*, char* host, char* prefix, uint8_t address[4]) {
  if (network == nullptr || host == nullptr || prefix == nullptr || address == nullptr) return EFI_INVALID_PARAMETER;
  StrCpy(std::span(host, 40), "download.board.example");
  StrCpy(std::span(prefix, 40), "/downloadsite");
  constexpr uint8_t Site[4] = {10, 0, 2, 101};
  __builtin_memcpy(address, Site, sizeof(Site));
  return EFI_SUCCESS;
}

constinit const DownloadSiteProtocol gDownloadSite = {.Lookup = Lookup};

}  // namespace

void UseNetworkTransport(const NetTransport& transport) { gTransport = transport; }

EFI_STATUS StartBoardNetwork() {
  TRY(InstallProtocol(gBoardNetwork));
  return InstallProtocol(gDownloadSite).Status();
}

}  // namespace foyer::reference
