// Files, bytes and texts as the build tools handle them. Every failure is a std::runtime_error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/uefi/Base.h"

namespace foyer::tools {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& path);
std::vector<std::string> ReadLines(const std::filesystem::path& path);

/// Leaves a file with the same contents untouched, so that nothing is rebuilt because of it.
void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> contents);
void WriteFile(const std::filesystem::path& path, std::string_view contents);

/// Appends a number or a packed record.
template <typename T>
void Put(Bytes& out, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  const auto* first = reinterpret_cast<const uint8_t*>(&value);
  out.insert(out.end(), first, first + sizeof(T));
}

void PutBytes(Bytes& out, std::span<const uint8_t> bytes);
/// With the terminator.
void PutText(Bytes& out, std::string_view text);
void PutText(Bytes& out, std::u16string_view text);
void PadTo(Bytes& out, size_t alignment, uint8_t fill = 0);

/// Refuses what UCS-2 cannot hold.
std::u16string FromUtf8(std::string_view text);
std::string ToUtf8(std::u16string_view text);

EFI_GUID ParseGuid(const std::string& text);

/// The body of a tool's `main`: turns an exception into one line and exit status 1.
int RunTool(int argc, char** argv, void (*tool)(const std::vector<std::string>& arguments));

}  // namespace foyer::tools
