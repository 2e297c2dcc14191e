// What the parts of the host firmware share: bytes, planned faults, and the way from a service table to its part.
#pragma once

#include <cstring>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/uefi/SystemTable.h"

/// These make test failures readable.
std::ostream& operator<<(std::ostream& out, EFI_STATUS status);
std::ostream& operator<<(std::ostream& out, const EFI_GUID& guid);

namespace foyer::test {

using Bytes = std::vector<uint8_t>;

/// The bytes of numbers and packed records, one after the other.
template <typename... Records>
Bytes Pack(const Records&... records) {
  static_assert((std::is_trivially_copyable_v<Records> && ...));
  Bytes bytes((sizeof(Records) + ...));
  uint8_t* at = bytes.data();
  ((std::memcpy(at, &records, sizeof(Records)), at += sizeof(Records)), ...);
  return bytes;
}

/// With the terminator.
Bytes PackText(std::u16string_view text);
Bytes Join(std::initializer_list<Bytes> pieces);

/// The number or record at `offset`. What the bytes do not cover is zero.
template <typename T>
T Unpack(std::span<const uint8_t> bytes, size_t offset = 0) {
  T value{};
  if (offset < bytes.size()) std::memcpy(&value, &bytes[offset], std::min(sizeof(T), bytes.size() - offset));
  return value;
}

/// A failure that a test plans for one kind of operation. Counting starts at 1, with the next operation.
class Fault {
 public:
  void At(size_t nth) { *this = Fault(nth, nth); }
  void From(size_t nth) { *this = Fault(nth, SIZE_MAX); }
  void Always() { From(1); }
  void Never() { *this = Fault(); }
  /// False when there were too few operations to reach it, which ends a sweep over all of them.
  bool Struck() const { return count_ >= first_; }
  /// How many operations it has counted since it was planned: with nothing planned, how many a story makes.
  size_t Counted() const { return count_; }

  Fault() = default;
  /// Counts one operation, and says whether it fails.
  bool Strikes() { return ++count_ >= first_ && count_ <= last_; }

 private:
  Fault(size_t first, size_t last) : first_(first), last_(last) {}

  size_t first_ = SIZE_MAX;
  size_t last_ = 0;
  size_t count_ = 0;
};

/// What begins the message of every complaint, after the line that the failure puts first.
inline constexpr std::string_view ComplaintMark = "firmware: ";
/// Fails the running test over something that real firmware would not forgive. Outside a test it aborts.
void Complain(const std::string& message);
/// For what cannot be carried on from.
[[noreturn]] void Die(const std::string& message);

/// The parts of the machine that has power.
template <typename Part>
inline Part* gLive = nullptr;

template <typename Part>
Part& The() {
  return *gLive<Part>;
}

template <auto Member>
struct ServiceOf;

template <typename Part, typename Answer, typename... Arguments, Answer (Part::*Member)(Arguments...)>
struct ServiceOf<Member> {
  static Answer Call(Arguments... arguments) { return (The<Part>().*Member)(arguments...); }
};

/// A member function of a part, as the plain function that a UEFI table holds.
template <auto Member>
inline constexpr auto Service = &ServiceOf<Member>::Call;

/// Answers in the caller's buffer, or with EFI_BUFFER_TOO_SMALL; either way `size` becomes the size of the answer.
EFI_STATUS CopyOut(std::span<const uint8_t> answer, UINTN* size, void* buffer);

}  // namespace foyer::test
