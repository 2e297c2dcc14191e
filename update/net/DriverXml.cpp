#include "update/net/DriverXml.h"

#include <array>

#include "core/lib/Print.h"

namespace foyer {
namespace {

constexpr char ToLower(char character) {
  return character >= 'A' && character <= 'Z' ? character + ('a' - 'A') : character;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && XmlCompareNoCase(text, prefix, prefix.size()) == 0;
}

/// Names are short; a longer one cannot be in the answers that are read here.
constexpr size_t LongestName = 62;

Result<AsciiString> Copy(std::string_view text) { return AsciiString::Copy(text); }

/// The elements of one name in a range, one after the other.
class Siblings {
 public:
  Siblings(std::string_view name, std::string_view range) : name_(name), rest_(range) {}

  /// False once there is no further one.
  bool Next(XmlElement& element) {
    if (Failed(XmlFindElement(name_, rest_, element))) return false;
    const size_t after = static_cast<size_t>(element.Whole.data() - rest_.data()) + element.Whole.size();
    rest_ = rest_.substr(after);
    return true;
  }

 private:
  std::string_view name_;
  std::string_view rest_;
};

EFI_STATUS ReadDriverFile(const XmlElement& file, DriverList& list) {
  std::string_view os, size;
  if (Failed(XmlGetAttribute("OS=", file.Attributes, os)) || os.empty() || file.Content.empty()) {
    return EFI_INVALID_PARAMETER;
  }
  if (Failed(XmlGetAttribute("Size=", file.Attributes, size))) size = {};
  DriverEntry entry{.Os = TRY(Copy(os)), .Size = {}, .Path = TRY(Copy(file.Content))};
  if (!size.empty()) entry.Size = TRY(Copy(size));
  return list.Append(std::move(entry));
}

EFI_STATUS ParseDriversXml(std::string_view group, std::string_view answer, DriverList& list) {
  XmlElement drivers;
  TRY(XmlFindElement("Drivers", answer, drivers));
  Siblings groups(group, drivers.Content);
  for (XmlElement element; groups.Next(element);) {
    Siblings files("File", element.Content);
    for (XmlElement file; files.Next(file);) TRY(ReadDriverFile(file, list));
  }
  return list.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

}  // namespace

size_t XmlCompareNoCase(std::string_view first, std::string_view second, size_t count) {
  for (size_t at = 0; at < count; ++at) {
    const char a = at < first.size() ? first[at] : 0;
    const char b = at < second.size() ? second[at] : 0;
    if (ToLower(a) != ToLower(b)) return count - at;
  }
  return 0;
}

size_t XmlFindToken(std::string_view token, std::string_view range) {
  if (token.empty() || token.size() > range.size()) return std::string_view::npos;
  bool quoted = false;
  for (size_t at = 0; at + token.size() <= range.size(); ++at) {
    if (range[at] == '"') quoted = !quoted;
    if (quoted || XmlCompareNoCase(range.substr(at), token, token.size()) != 0) continue;
    if (token == ">") return at;
    const size_t after = at + token.size();
    if (after < range.size() && (range[after] == '"' || range[after] == ' ' || range[after] == '>')) return at;
  }
  return std::string_view::npos;
}

EFI_STATUS XmlFindElement(std::string_view name, std::string_view range, XmlElement& element) {
  element = {};
  if (name.size() > LongestName) return EFI_INVALID_PARAMETER;
  std::array<char, LongestName + 3> startToken{}, endToken{};
  const std::string_view start(startToken.data(), AsciiSPrint(startToken, "<%a", name));
  const std::string_view end(endToken.data(), AsciiSPrint(endToken, "</%a", name));

  const size_t startAt = XmlFindToken(start, range);
  if (startAt == std::string_view::npos) return EFI_INVALID_PARAMETER;
  const size_t afterStart = startAt + start.size();
  const size_t tagClose = XmlFindToken(">", range.substr(afterStart));
  if (tagClose == std::string_view::npos) return EFI_INVALID_PARAMETER;
  const size_t contentAt = afterStart + tagClose + 1;
  const size_t endAt = XmlFindToken(end, range.substr(contentAt));
  if (endAt == std::string_view::npos) return EFI_INVALID_PARAMETER;
  const size_t endClose = XmlFindToken(">", range.substr(contentAt + endAt + end.size()));
  if (endClose == std::string_view::npos) return EFI_INVALID_PARAMETER;

  std::string_view attributes = range.substr(afterStart, tagClose);
  while (!attributes.empty() && attributes.front() == ' ') attributes.remove_prefix(1);
  element.Attributes = attributes;
  element.Content = range.substr(contentAt, endAt);
  element.Whole = range.substr(startAt, contentAt + endAt + end.size() + endClose + 1 - startAt);
  return EFI_SUCCESS;
}

EFI_STATUS XmlGetAttribute(std::string_view nameWithEquals, std::string_view attributes, std::string_view& value) {
  value = {};
  const size_t at = XmlFindToken(nameWithEquals, attributes);
  if (at == std::string_view::npos) return EFI_INVALID_PARAMETER;
  const size_t open = attributes.find('"', at + nameWithEquals.size());
  if (open == std::string_view::npos) return EFI_INVALID_PARAMETER;
  const size_t close = attributes.find('"', open + 1);
  if (close == std::string_view::npos) return EFI_INVALID_PARAMETER;
  value = attributes.substr(open + 1, close - open - 1);
  return EFI_SUCCESS;
}

EFI_STATUS ParseLanDriversXml(std::string_view answer, DriverList& list) {
  return ParseDriversXml("LAN", answer, list);
}

EFI_STATUS ParseControllerDriversXml(std::string_view group, std::string_view answer, DriverList& list) {
  return ParseDriversXml(group, answer, list);
}

EFI_STATUS ParseSupportModelXml(std::string_view answer, std::string_view model, DriverList& list) {
  if (answer.empty()) return EFI_NOT_FOUND;
  XmlElement supportModel;
  TRY(XmlFindElement("SupportModel", answer, supportModel));
  Siblings items("Item", supportModel.Content);
  XmlElement item;
  for (;;) {
    if (!items.Next(item)) return EFI_INVALID_PARAMETER;
    std::string_view name;
    TRY(XmlGetAttribute("Model=", item.Attributes, name));
    if (name.size() == model.size() && XmlCompareNoCase(name, model, model.size()) == 0) break;
  }
  Siblings files("File", item.Content);
  for (XmlElement file; files.Next(file);) {
    std::string_view name;
    TRY(XmlGetAttribute("Name=", file.Attributes, name));
    if (name.empty()) return EFI_INVALID_PARAMETER;
    if (!StartsWithNoCase(name, "Setup_Exe") && !StartsWithNoCase(name, "Config") &&
        !StartsWithNoCase(name, "CD_Res")) {
      continue;
    }
    if (file.Content.empty()) return EFI_INVALID_PARAMETER;
    TRY(list.Append(DriverEntry{.Os = {}, .Size = {}, .Path = TRY(Copy(file.Content))}));
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
