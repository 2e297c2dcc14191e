/*
 * Turns a binary string package into a list of texts indexed by token, and back. Parse runs a
 * Cursor over the blocks and adds one entry for each token, empty for skipped ones, so that a
 * text's position keeps giving its token. Serialise writes the same tokens with plain string and
 * skip blocks only, so its bytes may differ from those parsed.
 */
#include "tests/firmware/hii/StringPackage.h"

#include <algorithm>
#include <strings.h>

#include "tools/common/Files.h"

namespace foyer::test {
namespace {

/// Reads zeros beyond the end, which end a text and the blocks alike.
struct Cursor {
  std::span<const uint8_t> Package;
  // May run past the end of the package. Reads there give zeros, so a truncated package ends as if
  // it had an end block.
  size_t At;

  template <typename T>
  T Read() {
    return Unpack<T>(Package, std::exchange(At, At + sizeof(T)));
  }

  /// Copies a text in one piece, since a power-on reads thousands of them.
  template <typename Character>
  std::basic_string<Character> ReadText() {
    const auto rest = Package.subspan(std::min(At, Package.size()));
    const uint8_t* end = rest.data();
    // Rounded down to whole characters, so a stray last byte is not read as half of one.
    const uint8_t* limit = end + rest.size() / sizeof(Character) * sizeof(Character);
    while (end != limit && (end[0] | end[sizeof(Character) - 1]) != 0) end += sizeof(Character);
    std::basic_string<Character> text((end - rest.data()) / sizeof(Character), 0);
    std::memcpy(text.data(), rest.data(), end - rest.data());
    At += (text.size() + 1) * sizeof(Character);
    return text;
  }
};

}  // namespace

std::optional<StringPackage> StringPackage::Parse(std::span<const uint8_t> bytes) {
  Cursor in{bytes, 0};
  const auto header = in.Read<EFI_HII_STRING_PACKAGE_HDR>();
  StringPackage package{in.ReadText<char>()};
  auto& texts = package.Texts;
  // Tokens have 16 bits, so a package with more than 65535 of them is refused.
  for (in.At = header.StringInfoOffset; texts.size() <= UINT16_MAX;) {
    switch (in.Read<uint8_t>()) {
      case EFI_HII_SIBT_END: return package;
      case EFI_HII_SIBT_STRING_UCS2: texts.emplace_back(in.ReadText<CHAR16>()); break;
      case EFI_HII_SIBT_STRINGS_UCS2:
        for (auto count = in.Read<uint16_t>(); count > 0; --count) texts.emplace_back(in.ReadText<CHAR16>());
        break;
      case EFI_HII_SIBT_DUPLICATE: {
        const std::u16string* original = package.Find(in.Read<EFI_STRING_ID>());
        // The text is copied before push_back runs, which matters because growing the vector would
        // invalidate `original`. Only earlier tokens can be found; any other leaves an empty entry
        // that keeps the numbering.
        texts.push_back(original != nullptr ? std::optional(*original) : std::nullopt);
        break;
      }
      // After two texts, a skip of 3 makes the next text token 6.
      case EFI_HII_SIBT_SKIP1: texts.resize(texts.size() + in.Read<uint8_t>()); break;
      case EFI_HII_SIBT_SKIP2: texts.resize(texts.size() + in.Read<uint16_t>()); break;
      // The length of an unknown block is not known, so nothing behind it could be read.
      default: return {};
    }
  }
  return {};
}

Bytes StringPackage::Serialise() const {
  Bytes body;
  tools::PutText(body, Languages);
  // Measured while the body holds only the languages, because this is also the offset at which the
  // blocks start.
  const auto headerSize = static_cast<uint32_t>(sizeof(EFI_HII_STRING_PACKAGE_HDR) + body.size());
  for (const auto& text : Texts) {
    if (text) {
      body.push_back(EFI_HII_SIBT_STRING_UCS2);
      tools::PutText(body, *text);
    } else {
      body.insert(body.end(), {EFI_HII_SIBT_SKIP1, 1});
    }
  }
  body.push_back(EFI_HII_SIBT_END);
  const auto size = static_cast<uint32_t>(sizeof(EFI_HII_STRING_PACKAGE_HDR) + body.size());
  return Join({Pack(EFI_HII_STRING_PACKAGE_HDR{{size, EFI_HII_PACKAGE_STRINGS}, headerSize, headerSize, {}, 1}), body});
}

bool StringPackage::Speaks(std::string_view language) const {
  for (std::string_view rest = Languages; !rest.empty();) {
    const std::string_view code = rest.substr(0, rest.find(';'));
    // Comparing the sizes first keeps "en" from matching "en-US".
    if (code.size() == language.size() && strncasecmp(code.data(), language.data(), code.size()) == 0) return true;
    rest.remove_prefix(std::min(code.size() + 1, rest.size()));
  }
  return false;
}

// Token 0 is not valid, and token 1 is at index 0. The pointer holds until Texts changes.
const std::u16string* StringPackage::Find(EFI_STRING_ID token) const {
  return token >= 1 && token <= Texts.size() && Texts[token - 1] ? &*Texts[token - 1] : nullptr;
}

}  // namespace foyer::test
