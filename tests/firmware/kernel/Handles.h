// The handle database: protocols, who listens for them, and who has them open.
#pragma once

#include <list>

#include "tests/firmware/Common.h"

namespace foyer::test {

// The firmware's handle database, reached by the code under test through the boot services and by
// the rest of the test firmware through the public methods. Handles are plain numbers with no
// object behind them; what is known about one is the set of Interface records that carry it.
class Handles {
 public:
  /// The protocols in `refused` cannot be installed.
  void PowerOn(EFI_BOOT_SERVICES& services, const std::vector<EFI_GUID>& refused);

  /// Answers the handle, which is a new one when none is given.
  EFI_HANDLE Install(EFI_HANDLE handle, const EFI_GUID& protocol, const void* interface);
  // Takes the protocol from the type and stores the address of interface, so the object must live
  // as long as it stays installed.
  template <typename Protocol>
  EFI_HANDLE Install(EFI_HANDLE handle, Protocol& interface) {
    return Install(handle, Protocol::Guid, &interface);
  }
  void Destroy(EFI_HANDLE handle);
  /// Records that a driver has the protocol open for a controller, as OpenProtocol does.
  EFI_STATUS Open(EFI_HANDLE handle, const EFI_GUID& protocol, EFI_HANDLE agent, EFI_HANDLE controller,
                  uint32_t attributes) {
    // Required by OpenProtocol but not handed on, since the caller wants just the record of use.
    void* interface = nullptr;
    return OpenProtocol(handle, &protocol, &interface, agent, controller, attributes);
  }

  // Null when the handle lacks the protocol. Unlike HandleProtocol it lets no time pass, so no
  // timer can fire during the call.
  template <typename Protocol>
  Protocol* Get(EFI_HANDLE handle) {
    const Interface* found = Find(handle, Protocol::Guid);
    return found != nullptr ? static_cast<Protocol*>(found->Pointer) : nullptr;
  }

  // Counts pairs of handle and protocol: one handle with three protocols counts as 3.
  size_t Count() const { return interfaces_.size(); }
  size_t TimesInstalled(const EFI_GUID& protocol) const;

  EFI_STATUS LocateDevicePath(const EFI_GUID* protocol, const EFI_DEVICE_PATH_PROTOCOL** path, EFI_HANDLE* device);

 private:
  struct Interface {
    EFI_HANDLE Handle;
    EFI_GUID Protocol;
    void* Pointer;
    // Position in the order of all installations, starting at 1; compared with Seen to find what a
    // listener has yet to be handed.
    size_t Serial;
    // Filled by OpenProtocol for callers that name an agent; lost when the protocol is uninstalled
    // or reinstalled.
    std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> Users;
  };
  struct Listener {
    EFI_GUID Protocol;
    // May be closed while the listener remains; Announce clears such listeners out at the next
    // installation.
    EFI_EVENT Event;
    /// The serial number of the last interface that it has been handed.
    size_t Seen = 0;
  };

  Interface* Find(EFI_HANDLE handle, const EFI_GUID& protocol);
  bool Exists(EFI_HANDLE handle) const;
  void Announce(Interface interface);
  Listener* FindListener(void* registration);
  const Interface* NextUnseen(const Listener& listener) const;
  std::vector<EFI_HANDLE> Search(EFI_LOCATE_SEARCH_TYPE how, const EFI_GUID* protocol, void* key, size_t room);

  EFI_STATUS InstallProtocolInterface(EFI_HANDLE* handle, const EFI_GUID* protocol, EFI_INTERFACE_TYPE,
                                      void* interface);
  EFI_STATUS ReinstallProtocolInterface(EFI_HANDLE handle, const EFI_GUID* protocol, void* old, void* interface);
  EFI_STATUS UninstallProtocolInterface(EFI_HANDLE handle, const EFI_GUID* protocol, void* interface);
  static EFI_STATUS InstallMultiple(EFI_HANDLE* handle, ...);
  static EFI_STATUS UninstallMultiple(EFI_HANDLE handle, ...);
  EFI_STATUS HandleProtocol(EFI_HANDLE handle, const EFI_GUID* protocol, void** interface);
  EFI_STATUS RegisterProtocolNotify(const EFI_GUID* protocol, EFI_EVENT event, void** registration);
  EFI_STATUS LocateHandle(EFI_LOCATE_SEARCH_TYPE how, const EFI_GUID* protocol, void* key, UINTN* size,
                          EFI_HANDLE* handles);
  EFI_STATUS LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE how, const EFI_GUID* protocol, void* key, UINTN* count,
                                EFI_HANDLE** handles);
  EFI_STATUS LocateProtocol(const EFI_GUID* protocol, void* registration, void** interface);
  EFI_STATUS OpenProtocol(EFI_HANDLE handle, const EFI_GUID* protocol, void** interface, EFI_HANDLE agent,
                          EFI_HANDLE controller, uint32_t attributes);
  EFI_STATUS CloseProtocol(EFI_HANDLE handle, const EFI_GUID* protocol, EFI_HANDLE agent, EFI_HANDLE controller);
  EFI_STATUS OpenProtocolInformation(EFI_HANDLE handle, const EFI_GUID* protocol,
                                     EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries, UINTN* count);
  EFI_STATUS ProtocolsPerHandle(EFI_HANDLE handle, EFI_GUID*** protocols, UINTN* count);

  // Must keep its elements in place, because Find and ProtocolsPerHandle give out pointers into
  // them. Ordered by rising Serial.
  std::list<Interface> interfaces_;
  // The address of an element is the caller's registration, so elements must not move here either.
  std::list<Listener> listeners_;
  // Only ever grows, since its length supplies the next Serial.
  std::vector<EFI_GUID> installed_;
  // Borrowed from the caller of PowerOn, which must run before the first installation because that
  // reads through this pointer.
  const std::vector<EFI_GUID>* refused_ = nullptr;
  // Raised by 8 before each use, so the first handle is 0xA0000008 and no number is given out
  // again.
  uintptr_t lastHandle_ = 0xA0000000;
};

}  // namespace foyer::test
