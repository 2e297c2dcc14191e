/*
 * Keeps the handle database as a list of records, one for each protocol on a handle; a handle
 * exists as long as some record names it. New records go through Announce, which numbers them in
 * order and signals the listeners for their protocol. Look-ups walk the list in that order, and a
 * registration remembers the last number it was handed, so repeated calls step through new
 * arrivals. Answers of variable length are copied into the Pool, apart from LocateHandle's, which
 * go to the caller's buffer.
 */
#include "tests/firmware/kernel/Handles.h"

#include <algorithm>
#include <cstdarg>

#include "tests/firmware/kernel/Events.h"
#include "tests/firmware/kernel/Paths.h"
#include "tests/firmware/kernel/Pool.h"
#include "tests/firmware/kernel/Runner.h"

namespace foyer::test {
namespace {

/// A look-up takes a little time, so that a loop which does nothing else still sees its timer fire.
constexpr uint64_t LookUpTime = 10 * Microsecond;

// A view without a copy, valid only while the vector lives and is not resized.
template <typename T>
std::span<const uint8_t> BytesIn(const std::vector<T>& items) {
  return {reinterpret_cast<const uint8_t*>(items.data()), items.size() * sizeof(T)};
}

// On failure the caller gets a null answer and a count of 0.
template <typename T>
EFI_STATUS AnswerInPool(const std::vector<T>& items, T** answer, UINTN* count) {
  *answer = static_cast<T*>(The<Pool>().Duplicate(BytesIn(items)));
  *count = *answer != nullptr ? items.size() : 0;
  return *answer != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

// Reads protocol and interface in turn until a null protocol, so the list (A, a, B, b, null) gives
// two pairs. The terminator has no interface after it, and none is read.
std::vector<std::pair<const EFI_GUID*, void*>> ReadPairs(va_list arguments) {
  std::vector<std::pair<const EFI_GUID*, void*>> pairs;
  while (const auto* protocol = va_arg(arguments, const EFI_GUID*))
    pairs.emplace_back(protocol, va_arg(arguments, void*));
  return pairs;
}

}  // namespace

void Handles::PowerOn(EFI_BOOT_SERVICES& services, const std::vector<EFI_GUID>& refused) {
  // Only the address is kept, so the vector must outlive its use by InstallProtocolInterface.
  refused_ = &refused;
  services.InstallProtocolInterface = Service<&Handles::InstallProtocolInterface>;
  services.ReinstallProtocolInterface = Service<&Handles::ReinstallProtocolInterface>;
  services.UninstallProtocolInterface = Service<&Handles::UninstallProtocolInterface>;
  // The variadic services are static functions that fetch the database themselves.
  services.InstallMultipleProtocolInterfaces = InstallMultiple;
  services.UninstallMultipleProtocolInterfaces = UninstallMultiple;
  services.HandleProtocol = Service<&Handles::HandleProtocol>;
  services.RegisterProtocolNotify = Service<&Handles::RegisterProtocolNotify>;
  services.LocateHandle = Service<&Handles::LocateHandle>;
  services.LocateHandleBuffer = Service<&Handles::LocateHandleBuffer>;
  services.LocateProtocol = Service<&Handles::LocateProtocol>;
  services.LocateDevicePath = Service<&Handles::LocateDevicePath>;
  services.OpenProtocol = Service<&Handles::OpenProtocol>;
  services.CloseProtocol = Service<&Handles::CloseProtocol>;
  services.OpenProtocolInformation = Service<&Handles::OpenProtocolInformation>;
  services.ProtocolsPerHandle = Service<&Handles::ProtocolsPerHandle>;
  // Every device is connected from the start, so no driver is ever left to bind.
  services.ConnectController = [](EFI_HANDLE, EFI_HANDLE*, const EFI_DEVICE_PATH_PROTOCOL*, BOOLEAN) {
    return EFI_NOT_FOUND;
  };
  services.DisconnectController = [](EFI_HANDLE, EFI_HANDLE, EFI_HANDLE) { return EFI_SUCCESS; };
}

// The status is dropped: when the installation is refused, the caller gets back the handle it
// passed, which may be null.
EFI_HANDLE Handles::Install(EFI_HANDLE handle, const EFI_GUID& protocol, const void* interface) {
  InstallProtocolInterface(&handle, &protocol, EFI_NATIVE_INTERFACE, const_cast<void*>(interface));
  return handle;
}

// Takes away every protocol at once, without matching interface pointers, and the handle ceases to
// exist with its last record.
void Handles::Destroy(EFI_HANDLE handle) {
  interfaces_.remove_if([handle](const Interface& interface) { return interface.Handle == handle; });
}

// Counts every installation so far, including reinstallations and those since removed.
size_t Handles::TimesInstalled(const EFI_GUID& protocol) const { return std::ranges::count(installed_, protocol); }

Handles::Interface* Handles::Find(EFI_HANDLE handle, const EFI_GUID& protocol) {
  for (Interface& interface : interfaces_) {
    if (interface.Handle == handle && interface.Protocol == protocol) return &interface;
  }
  return nullptr;
}

bool Handles::Exists(EFI_HANDLE handle) const {
  return std::ranges::find(interfaces_, handle, &Interface::Handle) != interfaces_.end();
}

void Handles::Announce(Interface interface) {
  // Holds back notifications at TPL_NOTIFY or below until the function returns. By then the record
  // is in place and the loop over listeners_ is over, so they may search or register freely.
  const FirmwareLock lock;
  installed_.push_back(interface.Protocol);
  // The first serial is 1, so a listener whose Seen is 0 has seen nothing.
  interface.Serial = installed_.size();
  interfaces_.push_back(interface);
  // Must come before the loop, since signalling a closed event draws a complaint.
  listeners_.remove_if([](const Listener& listener) { return !The<Events>().Exists(listener.Event); });
  for (const Listener& listener : listeners_) {
    if (listener.Protocol == interface.Protocol) The<Events>().SignalEvent(listener.Event);
  }
}

EFI_STATUS Handles::InstallProtocolInterface(EFI_HANDLE* handle, const EFI_GUID* protocol, EFI_INTERFACE_TYPE,
                                             void* interface) {
  if (handle == nullptr || protocol == nullptr) return EFI_INVALID_PARAMETER;
  // A given handle must already exist and must not have this protocol yet, which keeps each pair
  // of handle and protocol unique.
  if (*handle != nullptr && (!Exists(*handle) || Find(*handle, *protocol) != nullptr)) return EFI_INVALID_PARAMETER;
  // Tested before a new handle is made, so a refusal leaves *handle untouched.
  if (std::ranges::count(*refused_, *protocol) != 0) return EFI_OUT_OF_RESOURCES;
  if (*handle == nullptr) *handle = reinterpret_cast<EFI_HANDLE>(lastHandle_ += 8);
  Announce({*handle, *protocol, interface});
  return EFI_SUCCESS;
}

EFI_STATUS Handles::UninstallProtocolInterface(EFI_HANDLE handle, const EFI_GUID* protocol, void* interface) {
  if (protocol == nullptr || !Exists(handle)) return EFI_INVALID_PARAMETER;
  const Interface* found = Find(handle, *protocol);
  // The caller must name the very pointer that was installed; another one counts as not found.
  if (found == nullptr || found->Pointer != interface) return EFI_NOT_FOUND;
  interfaces_.remove_if([found](const Interface& each) { return &each == found; });
  return EFI_SUCCESS;
}

EFI_STATUS Handles::ReinstallProtocolInterface(EFI_HANDLE handle, const EFI_GUID* protocol, void* old,
                                               void* interface) {
  const EFI_STATUS status = UninstallProtocolInterface(handle, protocol, old);
  // The record is new: it gets a fresh serial, so listeners are handed it again, and starts with
  // no users. Announce does not ask whether the handle exists, so this works even when its only
  // protocol was just removed.
  if (Succeeded(status)) Announce({handle, *protocol, interface});
  return status;
}

EFI_STATUS Handles::InstallMultiple(EFI_HANDLE* handle, ...) {
  va_list arguments;
  va_start(arguments, handle);
  const auto pairs = ReadPairs(arguments);
  va_end(arguments);

  // Keeps notifications at TPL_NOTIFY or below from running while just some of the protocols are
  // installed.
  const FirmwareLock lock;
  Handles& self = The<Handles>();
  const EFI_HANDLE given = *handle;
  for (size_t i = 0; i < pairs.size(); ++i) {
    const EFI_STATUS status =
        self.InstallProtocolInterface(handle, pairs[i].first, EFI_NATIVE_INTERFACE, pairs[i].second);
    // Undoes the earlier pairs in reverse: if the pair at index 2 fails, 1 and then 0 are removed.
    // *handle is still needed for that, so it gets its original value back afterwards.
    if (Succeeded(status)) continue;
    while (i-- > 0) self.UninstallProtocolInterface(*handle, pairs[i].first, pairs[i].second);
    *handle = given;
    return status;
  }
  return EFI_SUCCESS;
}

EFI_STATUS Handles::UninstallMultiple(EFI_HANDLE handle, ...) {
  va_list arguments;
  va_start(arguments, handle);
  const auto pairs = ReadPairs(arguments);
  va_end(arguments);

  Handles& self = The<Handles>();
  // Checks all pairs before removing the first, so that a mismatch leaves the handle as it was.
  for (const auto& [protocol, interface] : pairs) {
    const Interface* found = self.Find(handle, *protocol);
    if (found == nullptr || found->Pointer != interface) return EFI_INVALID_PARAMETER;
  }
  for (const auto& [protocol, interface] : pairs) self.UninstallProtocolInterface(handle, protocol, interface);
  return EFI_SUCCESS;
}

EFI_STATUS Handles::HandleProtocol(EFI_HANDLE handle, const EFI_GUID* protocol, void** interface) {
  // Comes before the search because timers that fire meanwhile may install or remove protocols.
  // Failed look-ups cost time too.
  The<Events>().Pass(LookUpTime);
  if (protocol == nullptr || interface == nullptr) return EFI_INVALID_PARAMETER;
  const Interface* found = Find(handle, *protocol);
  // Tells a known handle that lacks the protocol from a handle that does not exist.
  if (found == nullptr) return Exists(handle) ? EFI_UNSUPPORTED : EFI_INVALID_PARAMETER;
  *interface = found->Pointer;
  return EFI_SUCCESS;
}

EFI_STATUS Handles::RegisterProtocolNotify(const EFI_GUID* protocol, EFI_EVENT event, void** registration) {
  // The registration handed out is the address of the list node, which stays put as other
  // listeners come and go. Seen starts at 0, so protocols installed before the registration are
  // found through it as well.
  if (protocol == nullptr || event == nullptr || registration == nullptr) return EFI_INVALID_PARAMETER;
  *registration = &listeners_.emplace_back(*protocol, event);
  return EFI_SUCCESS;
}

// Compares addresses instead of following the caller's pointer, since the node behind it may have
// been removed.
Handles::Listener* Handles::FindListener(void* registration) {
  for (Listener& listener : listeners_) {
    if (&listener == registration && The<Events>().Exists(listener.Event)) return &listener;
  }
  Complain("a protocol registration is used whose event has been closed");
  return nullptr;
}

// Announce appends with rising serials, so the first match is the oldest one not yet seen.
const Handles::Interface* Handles::NextUnseen(const Listener& listener) const {
  for (const Interface& interface : interfaces_) {
    if (interface.Serial > listener.Seen && interface.Protocol == listener.Protocol) return &interface;
  }
  return nullptr;
}

std::vector<EFI_HANDLE> Handles::Search(EFI_LOCATE_SEARCH_TYPE how, const EFI_GUID* protocol, void* key, size_t room) {
  if (how == ByRegisterNotify) {
    Listener* listener = FindListener(key);
    const Interface* next = listener != nullptr ? NextUnseen(*listener) : nullptr;
    if (next == nullptr) return {};
    // A call with too little room, such as one with size 0 to learn the size needed, does not use
    // up the entry; the next call finds it again.
    if (room >= sizeof(EFI_HANDLE)) listener->Seen = next->Serial;
    return {next->Handle};
  }
  std::vector<EFI_HANDLE> handles;
  for (const Interface& interface : interfaces_) {
    // A handle with three protocols has three records but is listed once. AllHandles never reads
    // protocol, which may then be null.
    const bool wanted =
        how == AllHandles ? std::ranges::count(handles, interface.Handle) == 0 : interface.Protocol == *protocol;
    if (wanted) handles.push_back(interface.Handle);
  }
  return handles;
}

EFI_STATUS Handles::LocateHandle(EFI_LOCATE_SEARCH_TYPE how, const EFI_GUID* protocol, void* key, UINTN* size,
                                 EFI_HANDLE* handles) {
  const auto found = Search(how, protocol, key, *size);
  return found.empty() ? EFI_NOT_FOUND : CopyOut(BytesIn(found), size, handles);
}

EFI_STATUS Handles::LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE how, const EFI_GUID* protocol, void* key, UINTN* count,
                                       EFI_HANDLE** handles) {
  *count = 0;
  *handles = nullptr;
  // The buffer is allocated to fit, so room is never short and a registration always moves on.
  const auto found = Search(how, protocol, key, SIZE_MAX);
  return found.empty() ? EFI_NOT_FOUND : AnswerInPool(found, handles, count);
}

EFI_STATUS Handles::LocateProtocol(const EFI_GUID* protocol, void* registration, void** interface) {
  if (protocol == nullptr || interface == nullptr) return EFI_INVALID_PARAMETER;
  *interface = nullptr;
  // Without a registration, a temporary listener that has seen nothing finds the oldest interface,
  // and what it has seen is forgotten on return. With one, each call moves on to the next.
  Listener anyone{*protocol};
  Listener* listener = registration != nullptr ? FindListener(registration) : &anyone;
  const Interface* next = listener != nullptr ? NextUnseen(*listener) : nullptr;
  if (next == nullptr) return EFI_NOT_FOUND;
  listener->Seen = next->Serial;
  *interface = next->Pointer;
  return EFI_SUCCESS;
}

// Finds the handle whose own device path is the longest prefix of the wanted one, then moves *path
// on to what remains.
EFI_STATUS Handles::LocateDevicePath(const EFI_GUID* protocol, const EFI_DEVICE_PATH_PROTOCOL** path,
                                     EFI_HANDLE* device) {
  if (protocol == nullptr || path == nullptr || *path == nullptr) return EFI_INVALID_PARAMETER;
  const auto wanted = NodesOf(*path);
  std::optional<size_t> longest;
  for (const EFI_HANDLE handle : Search(ByProtocol, protocol, nullptr, SIZE_MAX)) {
    const auto* own = Get<EFI_DEVICE_PATH_PROTOCOL>(handle);
    if (own == nullptr) continue;
    const auto nodes = NodesOf(own);
    // For a wanted length of 30 and own lengths of 12, 34 and 20, 12 is taken, 34 is too long and
    // 20 replaces 12 if it matches. An empty optional compares below every number, so the first
    // candidate passes.
    if (nodes.size() > wanted.size() || nodes.size() <= longest) continue;
    if (!std::ranges::equal(nodes, wanted.first(nodes.size()))) continue;
    longest = nodes.size();
    *device = handle;
  }
  if (!longest) return EFI_NOT_FOUND;
  *path = AsPath(wanted.data() + *longest);
  return EFI_SUCCESS;
}

EFI_STATUS Handles::OpenProtocol(EFI_HANDLE handle, const EFI_GUID* protocol, void** interface, EFI_HANDLE agent,
                                 EFI_HANDLE controller, uint32_t attributes) {
  if (protocol == nullptr || !Exists(handle)) return EFI_INVALID_PARAMETER;
  Interface* found = Find(handle, *protocol);
  if (found == nullptr) return EFI_UNSUPPORTED;
  if (attributes != EFI_OPEN_PROTOCOL_TEST_PROTOCOL) *interface = found->Pointer;
  if (agent == nullptr) return EFI_SUCCESS;

  for (auto& user : found->Users) {
    // Two opens by driver exclude each other, and the status tells an agent whether it is itself
    // the holder. *interface has been filled in by then.
    if (user.Attributes & attributes & EFI_OPEN_PROTOCOL_BY_DRIVER)
      return user.AgentHandle == agent ? EFI_ALREADY_STARTED : EFI_ACCESS_DENIED;
    // Repeating an open with the same agent, controller and attributes raises OpenCount instead of
    // adding an entry.
    if (user.AgentHandle != agent || user.ControllerHandle != controller || user.Attributes != attributes) continue;
    ++user.OpenCount;
    return EFI_SUCCESS;
  }
  found->Users.push_back({agent, controller, attributes, 1});
  return EFI_SUCCESS;
}

EFI_STATUS Handles::CloseProtocol(EFI_HANDLE handle, const EFI_GUID* protocol, EFI_HANDLE agent,
                                  EFI_HANDLE controller) {
  Interface* found = Find(handle, *protocol);
  const auto isCaller = [&](const auto& user) {
    return user.AgentHandle == agent && user.ControllerHandle == controller;
  };
  // One call drops all of the pair's entries, whatever their attributes or OpenCount.
  return found != nullptr && std::erase_if(found->Users, isCaller) != 0 ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS Handles::OpenProtocolInformation(EFI_HANDLE handle, const EFI_GUID* protocol,
                                            EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** entries, UINTN* count) {
  const Interface* found = Find(handle, *protocol);
  return found != nullptr ? AnswerInPool(found->Users, entries, count) : EFI_NOT_FOUND;
}

// Just the array is a copy. Its elements point into the database and hold only as long as those
// protocols stay installed.
EFI_STATUS Handles::ProtocolsPerHandle(EFI_HANDLE handle, EFI_GUID*** protocols, UINTN* count) {
  std::vector<EFI_GUID*> found;
  for (Interface& interface : interfaces_) {
    if (interface.Handle == handle) found.push_back(&interface.Protocol);
  }
  return found.empty() ? EFI_INVALID_PARAMETER : AnswerInPool(found, protocols, count);
}

}  // namespace foyer::test
