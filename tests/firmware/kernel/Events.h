// Events, priority levels and virtual time, which passes only when code waits, stalls or polls.
#pragma once

#include <map>

#include "tests/firmware/Common.h"

namespace foyer::test {

inline constexpr EFI_GUID ExitBootServicesGroup = "27ABF055-B1B8-4C26-8048-748F37BAA2DF"_guid;

class Events {
 public:
  void PowerOn(EFI_BOOT_SERVICES& services);

  uint64_t Now() const { return now_; }
  /// Fires each timer at its own moment on the way.
  void Pass(uint64_t duration);
  /// An input device was asked and had nothing.
  void InputPolled();
  /// The code that was running is gone, and with it the priority that it had raised.
  void ForgetCallers();

  size_t Count() const { return events_.size(); }
  bool Exists(EFI_EVENT event) const { return events_.contains(event); }
  size_t TimesSignalled(const EFI_GUID& group) const;
  void SignalGroup(const EFI_GUID& group);
  EFI_TPL Level() const { return level_; }

  EFI_TPL RaiseTpl(EFI_TPL level);
  void RestoreTpl(EFI_TPL level);
  EFI_STATUS CreateEvent(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY notify, void* context, EFI_EVENT* event);
  EFI_STATUS SignalEvent(EFI_EVENT event);

 private:
  static constexpr uint64_t NotDue = UINT64_MAX;

  struct Record {
    uint32_t Type;
    EFI_TPL Level;
    EFI_EVENT_NOTIFY Notify;
    void* Context;
    std::optional<EFI_GUID> Group;
    bool Signalled = false;
    uint64_t Due = NotDue;
    uint64_t Period = 0;
  };
  /// What the innermost running notification belongs to.
  enum class Caller { Flow, Timer, Check };

  Record* Find(EFI_EVENT event);
  void Mark(EFI_EVENT event, Record& record);
  void Enqueue(EFI_EVENT event);
  void Dispatch();
  uint64_t NextDue() const;
  void FireDueTimers();
  EFI_STATUS Check(EFI_EVENT event);
  void Breathe(uint64_t duration);

  EFI_STATUS CreateEventEx(uint32_t type, EFI_TPL level, EFI_EVENT_NOTIFY notify, void* context, const EFI_GUID* group,
                           EFI_EVENT* event);
  EFI_STATUS SetTimer(EFI_EVENT event, EFI_TIMER_DELAY type, uint64_t time);
  EFI_STATUS WaitForEvent(UINTN count, EFI_EVENT* events, UINTN* index);
  EFI_STATUS CheckEvent(EFI_EVENT event);
  EFI_STATUS CloseEvent(EFI_EVENT event);
  EFI_STATUS Stall(UINTN microseconds);

  std::map<EFI_EVENT, Record> events_;
  std::vector<EFI_EVENT> pending_;
  std::vector<EFI_GUID> signalledGroups_;
  uintptr_t lastEvent_ = 0xE0000000;
  uint64_t now_ = 0;
  EFI_TPL level_ = TPL_APPLICATION;
  Caller caller_ = Caller::Flow;
};

/// Holds the priority at TPL_NOTIFY or above for a scope, as services do while they change their tables.
class FirmwareLock {
 public:
  FirmwareLock() : previous_(The<Events>().RaiseTpl(std::max(TPL_NOTIFY, The<Events>().Level()))) {}
  ~FirmwareLock() { The<Events>().RestoreTpl(previous_); }

 private:
  EFI_TPL previous_;
};

}  // namespace foyer::test
