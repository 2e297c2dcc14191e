// Bounds every wait of the online features on a server. The network and mail services call back as an answer arrives
// or a mail goes out, and stop when a callback fails; each of those callbacks asks the watch of its exchange, which
// fails once the user has pressed Esc, or once a stretch of `StallTime` has brought less than its share.
#pragma once

#include "core/lib/EscapePoll.h"
#include "platform/protocols/BoardNetwork.h"

namespace foyer {

/// A server that brings less than its share in this time has stalled. No receive of the service waits much longer,
/// so no wait on a server costs the user much more than a minute.
inline constexpr uint64_t StallTime = Seconds(30);
/// The bytes that an answer must bring in each stretch, or its end: a trickle that keeps every receive alive is as
/// good as a silence.
inline constexpr uint64_t AnswerShare = 4096;

/// One exchange, from before the service's call to after it. Watches do not nest.
class [[nodiscard]] ExchangeWatch {
 public:
  /// `share` is what each stretch must bring: bytes of an answer, or steps of a mail.
  explicit ExchangeWatch(uint64_t share = AnswerShare);
  ExchangeWatch(const ExchangeWatch&) = delete;
  ExchangeWatch& operator=(const ExchangeWatch&) = delete;
  ~ExchangeWatch();

  /// For the exchange's callbacks: `done` of `total` (0 while that is not known) have arrived. EFI_ABORTED once Esc
  /// was pressed, EFI_TIMEOUT once the exchange stalled, and that status from then on; EFI_OUT_OF_RESOURCES when the
  /// watch could not start, for an exchange that nothing bounds must not run. Outside a watch, EFI_SUCCESS.
  static EFI_STATUS Check(uint64_t done, uint64_t total = 0);
  /// The same for an HTTP answer, as far as the service has it.
  static EFI_STATUS Check(const HttpResponseInfo& info);

 private:
  EscapePoll escape_;
  uint64_t share_;
  uint64_t markDone_ = 0;
  uint64_t markTime_ = 0;
  EFI_STATUS status_;
};

/// Runs one call of a service under a watch of its own.
template <typename Exchange>
EFI_STATUS Watched(Exchange exchange, uint64_t share = AnswerShare) {
  const ExchangeWatch watch(share);
  return exchange();
}

}  // namespace foyer
