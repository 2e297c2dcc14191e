// What the online features take from a server: HTTP answers, the driver lists and firmware answers in them, ZIP
// archives and raw DEFLATE data.
#include <algorithm>

#include "core/lib/Services.h"
#include "platform/protocols/BoardNetwork.h"
#include "reference/board/network/BoardNetwork.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"
#include "update/net/DriverXml.h"
#include "update/net/HttpClient.h"
#include "update/net/RawInflate.h"
#include "update/skyburn/FirmwareAnswer.h"

namespace foyer::test {
namespace {

/// Hands the input out as a server's answer, in pieces whose size the first byte chooses.
struct Answer {
  ByteSpan Rest;
  size_t Piece;

  static EFI_STATUS Connect(void*, uint32_t, uint16_t) { return EFI_SUCCESS; }
  static EFI_STATUS Send(void*, std::span<const uint8_t>) { return EFI_SUCCESS; }
  static Result<size_t> Receive(void* context, std::span<uint8_t> into) {
    auto& answer = *static_cast<Answer*>(context);
    const size_t count = std::min({into.size(), answer.Rest.size(), answer.Piece});
    std::copy_n(answer.Rest.begin(), count, into.begin());
    answer.Rest = answer.Rest.subspan(count);
    return count;
  }
  static void Close(void*) {}
};

volatile uint8_t gTouched;

EFI_STATUS TouchChunk(HttpResponseInfo* info) {
  if (info->ChunkData == 0) return EFI_SUCCESS;
  const auto* bytes = reinterpret_cast<const uint8_t*>(info->ChunkData);
  for (uint32_t at = 0; at < info->ChunkLength; ++at) gTouched = gTouched + bytes[at];
  if (info->HeaderLength > info->Received) std::abort();
  return EFI_SUCCESS;
}

/// However an answer is cut or lies about its length, the service's records stay inside the bytes it hands out.
FUZZ_TARGET(HttpAnswers, input) {
  SharedFirmware();
  if (LocateProtocol<BoardNetworkProtocol>() == nullptr) static_cast<void>(reference::StartBoardNetwork());
  if (input.empty()) return;
  const auto* network = LocateProtocol<BoardNetworkProtocol>();
  if (network == nullptr) std::abort();
  for (const bool streamed : {false, true}) {
    Answer answer{input.subspan(1), size_t{input[0]} * 64 + 1};
    reference::UseNetworkTransport({Answer::Connect, Answer::Send, Answer::Receive, Answer::Close, &answer});
    void* handle = nullptr;
    void* connection = nullptr;
    if (Failed(network->Init(&handle)) || Failed(network->Open(handle, &connection))) std::abort();
    network->Connect(handle, connection);
    HttpResponseInfo info{};
    if (streamed) {
      network->ExchangeStreamed(handle, connection, "GET / HTTP/1.1\r\n\r\n", &info, TouchChunk, TouchChunk);
    } else {
      HttpBufferDescriptor buffer{};
      if (!Failed(network->ExchangeToBuffer(handle, connection, "GET / HTTP/1.1\r\n\r\n", &buffer, &info, nullptr))) {
        const std::string_view body = AnswerBody(buffer, info.HeaderLength);
        for (const char byte : body) gTouched = gTouched + static_cast<uint8_t>(byte);
        static_cast<void>(IsSuccessStatus({reinterpret_cast<const char*>(buffer.Buffer), buffer.Length}));
        FreePool(reinterpret_cast<void*>(buffer.Buffer));
      }
    }
    network->Close(handle, connection);
    network->Release(handle, connection);
    network->Shutdown(handle);
  }
}

/// Every entry read from a list is one that the list holds, with its texts copied whole.
FUZZ_TARGET(DriverLists, input) {
  SharedFirmware();
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  DriverList lan, sata, support;
  static_cast<void>(ParseLanDriversXml(text, lan));
  static_cast<void>(ParseControllerDriversXml("sata", text, sata));
  static_cast<void>(ParseSupportModelXml(text, "FY-REF1", support));
  for (const DriverList* list : {&lan, &sata, &support}) {
    for (const DriverEntry& entry : *list) {
      if (entry.Path.empty() || text.find(entry.Path.View()) == std::string_view::npos) std::abort();
    }
  }
}

/// A firmware answer's texts are the answer's own, end inside their buffers, and leave no line end in the path.
FUZZ_TARGET(FirmwareAnswers, input) {
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  for (const FirmwareLine line : {FirmwareLine::Normal, FirmwareLine::China}) {
    FirmwareOffer offer;
    if (Failed(ParseFirmwareAnswer(text, line, offer))) continue;
    const std::string_view version(offer.Version.data());
    const std::string_view path(offer.Path.data());
    if (path.empty() || path.size() >= offer.Path.size() || version.size() >= offer.Version.size()) std::abort();
    if (text.find(path) == std::string_view::npos || text.find(version) == std::string_view::npos) std::abort();
    if (path.find_first_of("\r\n") != std::string_view::npos) std::abort();
  }
  if (const auto description = ParseXmlDescription(text)) {
    if (description->data() < text.data() || description->data() + description->size() > text.data() + text.size())
      std::abort();
  }
}

/// The first member of an archive lies inside it, and unpacks into no more room than it announces.
FUZZ_TARGET(ZipMembers, input) {
  const auto member = ReadZipMember(input);
  if (!member) return;
  if (member->Data.data() < input.data() || member->Data.data() + member->Data.size() > input.data() + input.size())
    std::abort();
  // The update refuses a member that announces nothing, and without room the decoder only counts.
  if (member->UncompressedSize == 0) return;
  std::vector<uint8_t> output(std::min<uint32_t>(member->UncompressedSize, 1 << 20));
  auto written = static_cast<uint32_t>(output.size());
  auto consumed = static_cast<uint32_t>(member->Data.size());
  const int32_t result = InflateRaw(output.data(), &written, member->Data.data(), &consumed);
  if (result <= 0 && (written > output.size() || consumed > member->Data.size())) std::abort();
}

/// Counting the output and writing it agree on the result and the lengths.
FUZZ_TARGET(RawDeflateCount, input) {
  std::vector<uint8_t> output(1 << 18);
  uint32_t written = static_cast<uint32_t>(output.size());
  auto consumed = static_cast<uint32_t>(input.size());
  const int32_t result = InflateRaw(output.data(), &written, input.data(), &consumed);
  uint32_t counted = 0;
  auto countedConsumed = static_cast<uint32_t>(input.size());
  const int32_t counting = InflateRaw(nullptr, &counted, input.data(), &countedConsumed);
  if (result == 0 && (counting != 0 || counted != written || countedConsumed != consumed)) std::abort();
  if (result < 0 && counting != result) std::abort();
}

}  // namespace
}  // namespace foyer::test
