// A scripted web server behind the reference board's network service: it answers each request from a table of paths,
// and can misbehave as servers do.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/lib/Services.h"
#include "reference/board/network/BoardNetwork.h"

namespace foyer::test {

struct HttpAnswer {
  std::string Status = "200 OK";
  std::string Body;
  /// What the header announces as the body's length; the body's own when negative.
  long long AnnouncedLength = -1;
  /// The connection is cut after this many bytes of the answer, header included.
  size_t CutAfter = SIZE_MAX;
  /// Once this many bytes of the answer are out, header included, the rest waits for a minute.
  size_t PauseAfter = SIZE_MAX;
  /// Once this many bytes of the answer are out, header included, the rest comes `TrickleBytes` at a time, each
  /// piece `TrickleSeconds` after the one before: never so late that a receive would give up on it.
  size_t TrickleAfter = SIZE_MAX;
  size_t TrickleBytes = 1;
  unsigned TrickleSeconds = 14;
};

class HttpServer {
 public:
  /// Every request as it was sent, and the address it went to.
  std::vector<std::string> Requests;
  std::vector<uint32_t> Addresses;
  std::map<std::string, HttpAnswer> Paths;
  /// The most that one receive hands over, so that long answers come in pieces.
  size_t PieceSize = 16 * 1024;

  void Serve(const std::string& path, std::string body) { Paths[path] = {.Body = std::move(body)}; }

  /// Makes the board's network service talk to this server. Call it after power-on.
  void Plug() {
    reference::UseNetworkTransport(
        {.Connect = Connect, .Send = Send, .Receive = Receive, .Close = Close, .Context = this});
  }

  /// The requests whose first line names this method.
  std::vector<std::string> RequestsOf(const std::string& method) const {
    std::vector<std::string> found;
    for (const std::string& request : Requests) {
      if (request.starts_with(method + " ")) found.push_back(request);
    }
    return found;
  }

 private:
  static HttpServer& Of(void* context) { return *static_cast<HttpServer*>(context); }

  static EFI_STATUS Connect(void* context, uint32_t address, uint16_t port) {
    if (port != 80) return EFI_NO_RESPONSE;
    Of(context).Addresses.push_back(address);
    Of(context).pending_.clear();
    return EFI_SUCCESS;
  }

  static EFI_STATUS Send(void* context, std::span<const uint8_t> bytes) {
    HttpServer& server = Of(context);
    const std::string request(bytes.begin(), bytes.end());
    server.Requests.push_back(request);
    const size_t space = request.find(' ');
    const std::string method = request.substr(0, space);
    const std::string path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
    const auto found = server.Paths.find(path);
    const HttpAnswer answer = found != server.Paths.end()
                                  ? found->second
                                  : HttpAnswer{.Status = "404 Not Found", .Body = "<html>Not Found</html>"};
    const long long length =
        answer.AnnouncedLength >= 0 ? answer.AnnouncedLength : static_cast<long long>(answer.Body.size());
    std::string text = "HTTP/1.1 " + answer.Status +
                       "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(length) +
                       "\r\n\r\n";
    if (method != "HEAD") text += answer.Body;
    server.pending_ = text.substr(0, std::min(answer.CutAfter, text.size()));
    server.sent_ = 0;
    server.pauseAt_ = answer.PauseAfter;
    server.answer_ = answer;
    server.answer_.Body.clear();
    return EFI_SUCCESS;
  }

  static Result<size_t> Receive(void* context, std::span<uint8_t> into) {
    HttpServer& server = Of(context);
    if (server.sent_ == server.pauseAt_) {
      server.pauseAt_ = SIZE_MAX;
      gBootServices->Stall(60'000'000);
    }
    const HttpAnswer& answer = server.answer_;
    size_t piece = server.PieceSize;
    if (server.sent_ < answer.TrickleAfter) {
      piece = std::min(piece, answer.TrickleAfter - server.sent_);
    } else if (!server.pending_.empty()) {
      gBootServices->Stall(answer.TrickleSeconds * 1'000'000);
      piece = answer.TrickleBytes;
    }
    const size_t count = std::min({into.size(), server.pending_.size(), piece, server.pauseAt_ - server.sent_});
    std::copy_n(server.pending_.begin(), count, into.begin());
    server.pending_.erase(0, count);
    server.sent_ += count;
    return count;
  }

  static void Close(void* context) { Of(context).pending_.clear(); }

  std::string pending_;
  size_t sent_ = 0;
  size_t pauseAt_ = SIZE_MAX;
  /// How the answer being sent comes, without its body.
  HttpAnswer answer_;
};

}  // namespace foyer::test
