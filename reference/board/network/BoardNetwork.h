// The reference board's network service: HTTP exchanges over a byte stream to one peer at a time, which on the emulator
// is the firmware's TCP4 and in host tests a scripted server.
#pragma once

#include <span>

#include "core/lib/Result.h"

namespace foyer::reference {

/// One connection's byte stream. `Receive` answers 0 once the peer has closed it.
struct NetTransport {
  EFI_STATUS (*Connect)(void* context, uint32_t address, uint16_t port);
  EFI_STATUS (*Send)(void* context, std::span<const uint8_t> bytes);
  Result<size_t> (*Receive)(void* context, std::span<uint8_t> into);
  void (*Close)(void* context);
  void* Context;
};

/// Installs `BoardNetworkProtocol` and `DownloadSiteProtocol`.
EFI_STATUS StartBoardNetwork();

/// Carries the service's connections from now on, in place of TCP4.
void UseNetworkTransport(const NetTransport& transport);

/// The platform's TCP4, or null while it has none.
const NetTransport* Tcp4Transport();

}  // namespace foyer::reference
