#include "tools/common/Files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <ranges>

namespace foyer::tools {

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  Bytes contents(std::filesystem::file_size(path));
  in.read(reinterpret_cast<char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
  return contents;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> contents) {
  if (std::filesystem::exists(path) && std::ranges::equal(ReadFile(path), contents)) return;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const std::filesystem::path& path, std::string_view contents) {
  WriteFile(path, {reinterpret_cast<const uint8_t*>(contents.data()), contents.size()});
}

void PutBytes(Bytes& out, std::span<const uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void PutText(Bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

void PutText(Bytes& out, std::u16string_view text) {
  for (const char16_t character : text) Put(out, character);
  Put(out, u'\0');
}

void PadTo(Bytes& out, size_t alignment, uint8_t fill) {
  out.resize((out.size() + alignment - 1) / alignment * alignment, fill);
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string decoded;
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<uint8_t>(text[at++]);
    const size_t following = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : 2;
    if ((lead & 0xC0) == 0x80 || lead >= 0xF0 || following > text.size() - at) {
      throw std::runtime_error("not UCS-2 text in UTF-8: " + std::string(text));
    }
    uint32_t character = following == 0 ? lead : lead & (0x3F >> following);
    for (size_t i = 0; i < following; ++i) {
      const auto next = static_cast<uint8_t>(text[at++]);
      if ((next & 0xC0) != 0x80) throw std::runtime_error("not UTF-8: " + std::string(text));
      character = character << 6 | (next & 0x3F);
    }
    constexpr uint32_t Shortest[] = {0, 0x80, 0x800};
    if (character < Shortest[following] || (character >= 0xD800 && character < 0xE000)) {
      throw std::runtime_error("not UCS-2 text in UTF-8: " + std::string(text));
    }
    decoded.push_back(static_cast<char16_t>(character));
  }
  return decoded;
}

std::string ToUtf8(std::u16string_view text) {
  std::string encoded;
  for (const char16_t character : text) {
    const int following = character < 0x80 ? 0 : character < 0x800 ? 1 : 2;
    constexpr uint8_t Leads[] = {0x00, 0xC0, 0xE0};
    encoded.push_back(static_cast<char>(Leads[following] | character >> (6 * following)));
    for (int i = following - 1; i >= 0; --i) encoded.push_back(static_cast<char>(0x80 | (character >> (6 * i) & 0x3F)));
  }
  return encoded;
}

EFI_GUID ParseGuid(const std::string& text) {
  const auto fits = [&text](size_t at) {
    const bool hyphen = at == 8 || at == 13 || at == 18 || at == 23;
    return hyphen ? text[at] == '-' : std::isxdigit(static_cast<unsigned char>(text[at])) != 0;
  };
  if (text.size() != 36 || !std::ranges::all_of(std::views::iota(size_t{0}, text.size()), fits)) {
    throw std::runtime_error("not a GUID: " + text);
  }
  const auto hex = [&text](size_t at, size_t digits) { return std::stoul(text.substr(at, digits), nullptr, 16); };
  EFI_GUID guid{static_cast<uint32_t>(hex(0, 8)), static_cast<uint16_t>(hex(9, 4)), static_cast<uint16_t>(hex(14, 4))};
  for (size_t i = 0; i < 8; ++i) guid.Data4[i] = static_cast<uint8_t>(hex((i < 2 ? 19 : 20) + 2 * i, 2));
  return guid;
}

int RunTool(int argc, char** argv, void (*tool)(const std::vector<std::string>& arguments)) {
  try {
    tool({argv + 1, argv + argc});
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: error: %s\n", std::filesystem::path(argv[0]).filename().c_str(), error.what());
    return 1;
  }
}

}  // namespace foyer::tools
