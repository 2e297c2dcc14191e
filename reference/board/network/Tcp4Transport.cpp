// The network service's byte stream over the platform's TCP4: one child of the service binding for each connection.
#include "core/lib/Services.h"
#include "platform/uefi/Tcp4.h"
#include "reference/board/network/BoardNetwork.h"

namespace foyer::reference {
namespace {

/// How long a connection may take to come up, to deliver and to close, in steps of a millisecond.
constexpr int WaitSteps = 15'000;
constexpr uint64_t Step = 1000;

struct Tcp4Connection {
  EFI_TCP4_SERVICE_BINDING_PROTOCOL* Binding;
  EFI_HANDLE Child;
  EFI_TCP4_PROTOCOL* Tcp;
};

constinit Tcp4Connection gTcp{};

/// Polls the stack until the token completes. EFI_TIMEOUT when it does not, and then it is cancelled.
EFI_STATUS Await(EFI_TCP4_COMPLETION_TOKEN& token) {
  for (int step = 0; step < WaitSteps; ++step) {
    if (gBootServices->CheckEvent(token.Event) == EFI_SUCCESS) return token.Status;
    gTcp.Tcp->Poll(gTcp.Tcp);
    gBootServices->Stall(Step);
  }
  gTcp.Tcp->Cancel(gTcp.Tcp, &token);
  return EFI_TIMEOUT;
}

/// A token with a plain event, which `Await` checks.
template <typename Token>
Result<Token> MakeToken() {
  Token token{};
  TRY(gBootServices->CreateEvent(0, TPL_CALLBACK, nullptr, nullptr, &token.CompletionToken.Event));
  return token;
}

void CloseChild() {
  if (gTcp.Tcp != nullptr) gTcp.Tcp->Configure(gTcp.Tcp, nullptr);
  if (gTcp.Child != nullptr) gTcp.Binding->DestroyChild(gTcp.Binding, gTcp.Child);
  gTcp.Child = nullptr;
  gTcp.Tcp = nullptr;
}

/// Configures the child for the peer; while the address is still being leased, it tries again.
EFI_STATUS Configure(uint32_t address, uint16_t port) {
  EFI_TCP4_CONFIG_DATA config{.TypeOfService = 0,
                              .TimeToLive = 64,
                              .AccessPoint = {.UseDefaultAddress = true, .RemotePort = port, .ActiveFlag = true},
                              .ControlOption = nullptr};
  __builtin_memcpy(config.AccessPoint.RemoteAddress, &address, sizeof(address));
  for (int step = 0; step < WaitSteps; ++step) {
    const EFI_STATUS status = gTcp.Tcp->Configure(gTcp.Tcp, &config);
    if (status != EFI_NO_MAPPING) return status;
    gBootServices->Stall(Step);
  }
  return EFI_NO_MAPPING;
}

EFI_STATUS Connect(void*, uint32_t address, uint16_t port) {
  if (gTcp.Binding == nullptr) gTcp.Binding = TRY(RequireProtocol<EFI_TCP4_SERVICE_BINDING_PROTOCOL>());
  CloseChild();
  TRY(gTcp.Binding->CreateChild(gTcp.Binding, &gTcp.Child));
  gTcp.Tcp = HandleProtocol<EFI_TCP4_PROTOCOL>(gTcp.Child);
  EFI_STATUS status = gTcp.Tcp != nullptr ? Configure(address, port) : EFI_UNSUPPORTED;
  if (!Failed(status)) {
    auto token = MakeToken<EFI_TCP4_IO_TOKEN>();
    status = token ? gTcp.Tcp->Connect(gTcp.Tcp, &token->CompletionToken) : token.Status();
    if (!Failed(status)) status = Await(token->CompletionToken);
    if (token) gBootServices->CloseEvent(token->CompletionToken.Event);
  }
  if (Failed(status)) CloseChild();
  return status;
}

EFI_STATUS Send(void*, std::span<const uint8_t> bytes) {
  if (gTcp.Tcp == nullptr) return EFI_NOT_STARTED;
  auto token = TRY(MakeToken<EFI_TCP4_IO_TOKEN>());
  EFI_TCP4_TRANSMIT_DATA data{
      .Push = true,
      .Urgent = false,
      .DataLength = static_cast<uint32_t>(bytes.size()),
      .FragmentCount = 1,
      .FragmentTable = {{static_cast<uint32_t>(bytes.size()), const_cast<uint8_t*>(bytes.data())}}};
  token.Packet.TxData = &data;
  EFI_STATUS status = gTcp.Tcp->Transmit(gTcp.Tcp, &token);
  if (!Failed(status)) status = Await(token.CompletionToken);
  gBootServices->CloseEvent(token.CompletionToken.Event);
  return status;
}

Result<size_t> Receive(void*, std::span<uint8_t> into) {
  if (gTcp.Tcp == nullptr) return EFI_NOT_STARTED;
  auto token = TRY(MakeToken<EFI_TCP4_IO_TOKEN>());
  EFI_TCP4_RECEIVE_DATA data{.UrgentFlag = false,
                             .DataLength = static_cast<uint32_t>(into.size()),
                             .FragmentCount = 1,
                             .FragmentTable = {{static_cast<uint32_t>(into.size()), into.data()}}};
  token.Packet.RxData = &data;
  EFI_STATUS status = gTcp.Tcp->Receive(gTcp.Tcp, &token);
  if (!Failed(status)) status = Await(token.CompletionToken);
  gBootServices->CloseEvent(token.CompletionToken.Event);
  if (status == EFI_CONNECTION_FIN) return size_t{0};
  TRY(status);
  return std::min<size_t>(data.DataLength, into.size());
}

void Close(void*) {
  if (gTcp.Tcp != nullptr) {
    if (auto token = MakeToken<EFI_TCP4_CLOSE_TOKEN>()) {
      if (!Failed(gTcp.Tcp->Close(gTcp.Tcp, &*token))) static_cast<void>(Await(token->CompletionToken));
      gBootServices->CloseEvent(token->CompletionToken.Event);
    }
  }
  CloseChild();
}

constinit const NetTransport gTcp4Transport = {Connect, Send, Receive, Close, nullptr};

}  // namespace

const NetTransport* Tcp4Transport() {
  return LocateProtocol<EFI_TCP4_SERVICE_BINDING_PROTOCOL>() != nullptr ? &gTcp4Transport : nullptr;
}

}  // namespace foyer::reference
