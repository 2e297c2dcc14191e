// The one bounds-checked reader for bytes that come from outside. A read that fails consumes nothing.
#pragma once

#include "core/lib/String.h"

namespace foyer {

class ByteReader {
 public:
  /// `truncated` is the status of every read that runs past the end.
  explicit ByteReader(ByteSpan bytes, EFI_STATUS truncated = EFI_BAD_BUFFER_SIZE)
      : bytes_(bytes), truncated_(truncated) {}

  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }
  bool AtEnd() const { return Remaining() == 0; }
  ByteSpan Rest() const { return bytes_.subspan(position_); }

  Result<ByteSpan> Take(size_t count) {
    if (count > Remaining()) return truncated_;
    position_ += count;
    return bytes_.subspan(position_ - count, count);
  }

  [[nodiscard]] EFI_STATUS Skip(size_t count) { return Take(count).Status(); }

  [[nodiscard]] EFI_STATUS Seek(size_t position) {
    if (position > bytes_.size()) return truncated_;
    position_ = position;
    return EFI_SUCCESS;
  }

  /// A little-endian number or a packed record, at any alignment.
  template <typename T>
    requires std::is_trivially_copyable_v<T>
  Result<T> Read() {
    T value;
    __builtin_memcpy(&value, TRY(Take(sizeof(T))).data(), sizeof(T));
    return value;
  }

  template <typename T>
  Result<T> ReadBigEndian() {
    T value = 0;
    for (const uint8_t byte : TRY(Take(sizeof(T)))) value = static_cast<T>(value << 8 | byte);
    return value;
  }

  template <typename T>
  Result<T> Peek() const {
    return ByteReader(*this).Read<T>();
  }

  /// A terminated text. The UCS-2 one is a copy, since it may lie at an odd address.
  Result<std::string_view> ReadAsciiString();
  Result<String> ReadUcs2String();

 private:
  ByteSpan bytes_;
  size_t position_ = 0;
  EFI_STATUS truncated_;
};

/// The number or record at `offset`.
template <typename T>
Result<T> ReadAt(ByteSpan bytes, size_t offset = 0) {
  ByteReader in(bytes);
  TRY(in.Skip(offset));
  return in.Read<T>();
}

/// Stores a number or record at `offset`, if it fits.
template <typename T>
EFI_STATUS WriteAt(MutableByteSpan bytes, size_t offset, const T& value) {
  if (offset > bytes.size() || sizeof(T) > bytes.size() - offset) return EFI_BAD_BUFFER_SIZE;
  __builtin_memcpy(bytes.data() + offset, &value, sizeof(T));
  return EFI_SUCCESS;
}

/// The UCS-2 text in `bytes`, up to its first NUL or to the last whole character.
Result<String> Ucs2FromBytes(ByteSpan bytes);

}  // namespace foyer
