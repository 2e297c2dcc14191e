// Owners of UEFI events and of a raised task priority level.
#pragma once

#include "core/lib/Result.h"
#include "platform/uefi/SystemTable.h"

namespace foyer {

/// Timer periods, in the firmware's unit of 100 ns.
constexpr uint64_t Milliseconds(uint64_t count) { return count * 10'000; }
constexpr uint64_t Seconds(uint64_t count) { return Milliseconds(count * 1000); }

/// An event that is closed with its owner.
class Event {
 public:
  constexpr Event() = default;
  explicit Event(EFI_EVENT adopted) : event_(adopted) {}
  Event(Event&& other) noexcept : event_(other.Release()) {}
  Event& operator=(Event&& other) noexcept;
  ~Event() { Close(); }

  /// With a group, the event is signalled whenever any member of that group is.
  static Result<Event> Create(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY notify, void* context,
                              const EFI_GUID* group = nullptr);

  EFI_EVENT Get() const { return event_; }
  explicit operator bool() const { return event_ != nullptr; }

  EFI_STATUS SetTimer(EFI_TIMER_DELAY type, uint64_t triggerTime) const;
  void Signal() const;
  /// True once for each time an event without a notify function was signalled.
  bool Fired() const;
  void Close();
  [[nodiscard]] EFI_EVENT Release() { return std::exchange(event_, nullptr); }

 private:
  EFI_EVENT event_ = nullptr;
};

/// A running timer. Without a notify function it is one to poll or wait for.
Result<Event> CreateTimerEvent(EFI_EVENT_NOTIFY notify, void* context, EFI_TIMER_DELAY type, uint64_t triggerTime,
                               EFI_TPL level = TPL_CALLBACK);

/// An event whose notify function runs at TPL_CALLBACK whenever the protocol is installed.
Result<Event> RegisterProtocolNotifyCallback(const EFI_GUID& protocol, EFI_EVENT_NOTIFY notify, void* context,
                                             void** registration = nullptr);

EFI_TPL CurrentTpl();

/// Holds the priority at `level` or above for a scope.
class [[nodiscard]] RaisedTpl {
 public:
  explicit RaisedTpl(EFI_TPL level);
  RaisedTpl(const RaisedTpl&) = delete;
  RaisedTpl& operator=(const RaisedTpl&) = delete;
  ~RaisedTpl();

 private:
  EFI_TPL previous_;
};

/// Drops the priority to TPL_APPLICATION for a scope, so that a long flow can wait for keys and timers.
class [[nodiscard]] ApplicationTpl {
 public:
  ApplicationTpl();
  ApplicationTpl(const ApplicationTpl&) = delete;
  ApplicationTpl& operator=(const ApplicationTpl&) = delete;
  ~ApplicationTpl();

 private:
  EFI_TPL previous_;
};

}  // namespace foyer
