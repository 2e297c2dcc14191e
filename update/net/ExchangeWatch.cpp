#include "update/net/ExchangeWatch.h"

#include <algorithm>

namespace foyer {
namespace {

/// The callbacks take no context: the one exchange that runs is here.
constinit ExchangeWatch* gWatch = nullptr;

}  // namespace

ExchangeWatch::ExchangeWatch(uint64_t share)
    : share_(std::max<uint64_t>(share, 1)), status_(escape_.IsRunning() ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES) {
  gWatch = this;
}

ExchangeWatch::~ExchangeWatch() { gWatch = nullptr; }

EFI_STATUS ExchangeWatch::Check(uint64_t done, uint64_t total) {
  ExchangeWatch* watch = gWatch;
  if (watch == nullptr) return EFI_SUCCESS;
  if (Failed(watch->status_)) return watch->status_;
  if (watch->escape_.Pressed()) return watch->status_ = EFI_ABORTED;
  // The last bytes of an answer are its share, however few.
  const uint64_t rest = total > watch->markDone_ ? total - watch->markDone_ : watch->share_;
  const uint64_t now = watch->escape_.Elapsed();
  if (done >= watch->markDone_ + std::min(watch->share_, rest)) {
    watch->markDone_ = done;
    watch->markTime_ = now;
  } else if (now - watch->markTime_ >= StallTime) {
    watch->status_ = EFI_TIMEOUT;
  }
  return watch->status_;
}

EFI_STATUS ExchangeWatch::Check(const HttpResponseInfo& info) {
  // Until the header has ended, the whole is not known.
  const uint64_t total = info.HeaderLength != 0 ? uint64_t{info.HeaderLength} + info.ContentLength : 0;
  return Check(info.Received, total);
}

}  // namespace foyer
