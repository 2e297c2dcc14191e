/*
 * Gives tests and firmware parts readable statuses and GUIDs, byte vectors to build data from, two
 * ways to report misuse, and the size handshake of UEFI calls that fill a caller's buffer.
 */
#include "tests/firmware/Common.h"

#include <cstdio>
#include <gtest/gtest.h>

#include "tools/common/Files.h"

std::ostream& operator<<(std::ostream& out, EFI_STATUS status) {
  static constexpr const char* Errors[] = {
      "",          "LOAD_ERROR",    "INVALID_PARAMETER", "UNSUPPORTED",      "BAD_BUFFER_SIZE",  "BUFFER_TOO_SMALL",
      "NOT_READY", "DEVICE_ERROR",  "WRITE_PROTECTED",   "OUT_OF_RESOURCES", "VOLUME_CORRUPTED", "VOLUME_FULL",
      "NO_MEDIA",  "MEDIA_CHANGED", "NOT_FOUND",         "ACCESS_DENIED",    "NO_RESPONSE",      "NO_MAPPING",
      "TIMEOUT",   "NOT_STARTED",   "ALREADY_STARTED",   "ABORTED"};
  // Without its error bit, the status is an index into Errors: error 14 prints as EFI_NOT_FOUND.
  // Error 22 lies past the end and prints as a number, as warnings do.
  const uint64_t code = static_cast<uint64_t>(status) & ~EFI_ERROR_BIT;
  if (status == EFI_SUCCESS) return out << "EFI_SUCCESS";
  if (Failed(status) && code < std::size(Errors)) return out << "EFI_" << Errors[code];
  return out << (Failed(status) ? "error " : "warning ") << code;
}

std::ostream& operator<<(std::ostream& out, const EFI_GUID& guid) {
  const uint8_t* tail = guid.Data4;
  // Room for 32 hex digits, four hyphens and the NUL.
  char text[37];
  std::snprintf(text, sizeof(text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.Data1, guid.Data2,
                guid.Data3, tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
  return out << text;
}

namespace foyer::test {

Bytes PackText(std::u16string_view text) {
  Bytes bytes;
  tools::PutText(bytes, text);
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> pieces) {
  Bytes bytes;
  for (const Bytes& piece : pieces) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

void Complain(const std::string& message) {
  // ADD_FAILURE needs a running test to blame. Within one it lets the caller go on, so code after
  // a complaint still runs.
  if (testing::UnitTest::GetInstance()->current_test_info() == nullptr) Die(message);
  ADD_FAILURE() << ComplaintMark << message;
}

void Die(const std::string& message) {
  std::fprintf(stderr, "firmware: %s\n", message.c_str());
  std::abort();
}

EFI_STATUS CopyOut(std::span<const uint8_t> answer, UINTN* size, void* buffer) {
  if (size == nullptr) return EFI_INVALID_PARAMETER;
  // Stores the needed size and tests the old one in a single step. A 10-byte answer with a size of
  // 4 sets it to 10 and copies nothing; a second call with 10 succeeds. The null check comes
  // later, so asking with size 0 and no buffer is allowed.
  if (std::exchange(*size, answer.size()) < answer.size()) return EFI_BUFFER_TOO_SMALL;
  if (answer.empty()) return EFI_SUCCESS;
  if (buffer == nullptr) return EFI_INVALID_PARAMETER;
  std::memcpy(buffer, answer.data(), answer.size());
  return EFI_SUCCESS;
}

}  // namespace foyer::test
