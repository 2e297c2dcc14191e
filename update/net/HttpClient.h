// The driver installer's network layer: it opens the board's network service, finds the download server, builds the
// HTTP/1.1 requests, checks that every answer is a whole success, and reports progress.
#pragma once

#include <span>
#include <string_view>

#include "core/lib/String.h"
#include "platform/protocols/BoardNetwork.h"

namespace foyer {

/// The length of the text once escaped, without its terminator.
size_t UrlEscapedLength(std::string_view text);
/// Copies the text with ' ', '+', '(' and ')' as "%20", "%2b", "%28" and "%29", NUL-ended. EFI_BUFFER_TOO_SMALL, and
/// an empty text, when it does not fit.
EFI_STATUS UrlEscape(std::span<char> out, std::string_view text);

/// A text that goes into a request must not end its line, or the request, early: it holds no control character.
bool FitsInRequest(std::string_view text);

/// The update server's query for the model's firmware and drivers, with the model escaped. EFI_BAD_BUFFER_SIZE when
/// it does not fit its 200 bytes, EFI_INVALID_PARAMETER when the model holds a control character.
Result<AsciiString> FormatModelQuery(std::string_view model);

/// Where a download's progress is shown: its percent, and the bytes of the whole set done so far.
struct DownloadProgressSink {
  void (*Percent)(uint32_t percent);
  void (*BytesDone)(uint64_t done, uint64_t total);
};

enum class HttpFileMode : uint8_t {
  /// GET into memory.
  ToBuffer,
  /// HEAD, then a GET streamed into `sink`.
  Streamed,
  /// HEAD only, for the size.
  SizeOnly,
};

/// Reads `NetConfigData` through the browser and opens the network service.
EFI_STATUS NetConnectInit(const DownloadProgressSink& progress);
/// Asks the update server for the nearest download server; falls back to the board's own on any failure after
/// connecting.
EFI_STATUS ResolveDownloadSite();
/// The update server's driver list for the model. The answer, header included, is the caller's to free.
EFI_STATUS QueryDriverList(std::string_view model, HttpBufferDescriptor& answer, uint64_t& headerLength,
                           uint64_t& received);
/// One file of the download server. `sink` receives the chunks of a streamed answer, header included.
EFI_STATUS HttpGetFile(std::string_view path, HttpBufferDescriptor& answer, uint64_t& headerLength, HttpFileMode mode,
                       uint64_t total, uint64_t& size, HttpCallback sink = nullptr);
/// Ends a run: releases the connection and the service, and starts the next run's byte count afresh.
void NetTeardown();

/// The body of an answer that `QueryDriverList` or `HttpGetFile` left in memory.
std::string_view AnswerBody(const HttpBufferDescriptor& answer, uint64_t headerLength);

/// True when the answer begins with an HTTP status line of the 2xx class.
bool IsSuccessStatus(std::string_view header);

}  // namespace foyer
