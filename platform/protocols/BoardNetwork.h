// The board's network service, which carries the HTTP exchanges of the driver installer and the internet update, and
// the service that names the nearest download server.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

/// What the service has learnt of one answer so far. An answer is whole when `HeaderLength` + `ContentLength` equals
/// `Received`; a streamed one, when `BodyReceived` equals `AnnouncedLength`.
struct [[gnu::packed]] HttpResponseInfo {
  uint32_t HeaderLength;
  uint32_t ContentLength;
  uint32_t Received;
  uint32_t Reserved;
  uint32_t AnnouncedLength;
  uint32_t BodyReceived;
  /// The bytes of the current chunk of a streamed answer. The first chunk begins with the whole header.
  uint64_t ChunkData;
  uint32_t ChunkLength;
};
static_assert(sizeof(HttpResponseInfo) == 36 && offsetof(HttpResponseInfo, AnnouncedLength) == 16 &&
              offsetof(HttpResponseInfo, ChunkData) == 24 && offsetof(HttpResponseInfo, ChunkLength) == 32);

/// A whole answer in pool memory, which the caller frees. The caller zeroes it.
struct HttpBufferDescriptor {
  uint64_t Buffer;
  uint64_t Reserved;
  uint64_t Length;
};
static_assert(sizeof(HttpBufferDescriptor) == 24 && offsetof(HttpBufferDescriptor, Length) == 16);

using HttpCallback = EFI_STATUS (*)(HttpResponseInfo* info);

/// A negative status (the high bit set) is a failure. The operations take no pointer to the protocol.
struct BoardNetworkProtocol {
  static constexpr EFI_GUID Guid = "7E0DDD3E-2C56-4F96-AC41-847A32894A6C"_guid;

  EFI_STATUS (*Init)(void** handle);
  EFI_STATUS (*Shutdown)(void* handle);
  EFI_STATUS (*Open)(void* handle, void** connection);
  EFI_STATUS (*Release)(void* handle, void* connection);
  /// The address's first octet is its low byte.
  EFI_STATUS (*SetRemote)(void* handle, void* connection, uint32_t address, uint16_t port);
  EFI_STATUS (*Connect)(void* handle, void* connection);
  EFI_STATUS (*Close)(void* handle, void* connection);
  void* Reserved7;
  void* Reserved8;
  void* Reserved9;
  EFI_STATUS (*ExchangeToBuffer)(void* handle, void* connection, const char* request, HttpBufferDescriptor* answer,
                                 HttpResponseInfo* info, HttpCallback progress);
  EFI_STATUS (*ExchangeHead)(void* handle, void* connection, const char* request, HttpResponseInfo* info);
  /// `sink` sees each chunk; `progress` sees each arrival.
  EFI_STATUS (*ExchangeStreamed)(void* handle, void* connection, const char* request, HttpResponseInfo* info,
                                 HttpCallback progress, HttpCallback sink);
};

/// Called over a connection to the update server that is already connected.
struct DownloadSiteProtocol {
  static constexpr EFI_GUID Guid = "061D32D8-0453-4ADB-8E4E-4ACA9C9FC731"_guid;

  /// Writes the host (at most 127 bytes) and the path prefix (at most 63) as NUL-ended texts, and the address.
  EFI_STATUS (*Lookup)(const BoardNetworkProtocol* network, void* handle, void* connection, char* host, char* prefix,
                       uint8_t address[4]);
};

/// The board's network settings, which the online features' setup page edits.
inline constexpr CHAR16 NetConfigVariableName[] = u"NetConfigData";

struct [[gnu::packed]] NetConfigData {
  uint8_t Reserved[105];
  /// Which update server the internet update asks.
  uint8_t ServerChoice;
};
static_assert(sizeof(NetConfigData) == 106 && offsetof(NetConfigData, ServerChoice) == 105);

}  // namespace foyer
