/*
 * Converts between configuration strings and binary blocks, and carries settings to and from the
 * place that holds them. ForEachPiece splits a joined string at its headers and has
 * FindDestination match each one to a variable or a driver. For a variable, ExtractConfig and
 * RouteConfig do the work themselves through BlockToConfig and ConfigToBlock; otherwise they pass
 * the piece to the driver's config access protocol. The Take functions parse by shortening a view
 * of the text, so they must be called in the order in which the fields are written.
 */
#include "tests/firmware/hii/Routing.h"

#include <algorithm>

#include "platform/uefi/HiiConfigAccess.h"
#include "platform/uefi/HiiConfigRouting.h"
#include "platform/uefi/Ifr.h"
#include "tests/firmware/hii/Database.h"
#include "tests/firmware/kernel/Handles.h"
#include "tests/firmware/kernel/Nvram.h"
#include "tests/firmware/kernel/Paths.h"
#include "tests/firmware/kernel/Pool.h"

namespace foyer::test {
namespace {

using Routing = const EFI_HII_CONFIG_ROUTING_PROTOCOL;
using Text = std::u16string_view;

/// Takes `name` and the hexadecimal digits behind it off the front of the text.
std::optional<Bytes> TakeField(Text& text, Text name) {
  if (!text.starts_with(name)) return {};
  // Without a further '&', find returns npos and substr cuts the count down to the rest of the
  // text.
  const Text digits = text.substr(name.size(), text.find(u'&', name.size()) - name.size());
  Bytes bytes((digits.size() + 1) / 2);
  for (size_t i = 0; i < digits.size(); ++i) {
    // Setting bit 0x20 turns 'A' to 'F' into lower case. Decimal digits lie below 'A' and stay as
    // they are.
    const size_t digit = Text(u"0123456789abcdef").find(digits[i] >= u'A' ? digits[i] | 0x20 : digits[i]);
    if (digit == Text::npos) return {};
    // With an odd number of digits the first one gets a byte to itself: "ABC" becomes 0A BC.
    uint8_t& byte = bytes[(i + digits.size() % 2) / 2];
    byte = static_cast<uint8_t>(byte << 4 | digit);
  }
  // Reached only on success, so a field that fails to parse leaves the text as it was.
  text.remove_prefix(name.size() + digits.size());
  return bytes;
}

/// Numbers and values are written with their highest byte first.
std::optional<Bytes> TakeValue(Text& text, Text name) {
  auto bytes = TakeField(text, name);
  // Reversing gives the little-endian layout that Unpack and the blocks use: "0123" is read as 01
  // 23 and becomes 23 01, the number 0x0123.
  if (bytes) std::ranges::reverse(*bytes);
  return bytes;
}

// The inverse of TakeValue: starting at the last byte, 34 12 is written as "1234".
std::u16string ValueText(std::span<const uint8_t> value) {
  std::u16string text;
  for (size_t i = value.size(); i-- > 0;)
    text += {u"0123456789abcdef"[value[i] >> 4], u"0123456789abcdef"[value[i] & 15]};
  return text;
}

// The three fields that open each piece. Path holds the bytes of a device path in memory order,
// ready to compare with those of a handle.
struct Header {
  EFI_GUID Guid;
  std::u16string Name;
  Bytes Path;
};

std::optional<Header> TakeHeader(Text& text) {
  const auto guid = TakeField(text, u"GUID=");
  const auto name = TakeField(text, u"&NAME=");
  const auto path = TakeField(text, u"&PATH=");
  if (!guid || !name || !path) return {};
  // The GUID and the path come from TakeField, not TakeValue, because their bytes are written in
  // memory order.
  Header header{Unpack<EFI_GUID>(*guid), {}, *path};
  // Each character of the name is four digits, high byte first: "00530065" reads as "Se".
  for (size_t i = 0; i + 1 < name->size(); i += 2) header.Name += static_cast<CHAR16>((*name)[i] << 8 | (*name)[i + 1]);
  return header;
}

struct Range {
  size_t Offset, Width;
};

// Both numbers are cut to 32 bits before they widen to size_t, so on a 64-bit build adding them
// cannot overflow.
std::optional<Range> TakeRange(Text& text) {
  const auto offset = TakeValue(text, u"&OFFSET=");
  const auto width = TakeValue(text, u"&WIDTH=");
  return offset && width ? std::optional(Range{Unpack<uint32_t>(*offset), Unpack<uint32_t>(*width)}) : std::nullopt;
}

EFI_STATUS Answer(Text text, CHAR16** answer) {
  *answer = The<Pool>().Duplicate(text);
  return *answer != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

EFI_STATUS BlockToConfig(Routing*, const CHAR16* request, const uint8_t* block, UINTN size, CHAR16** answer,
                         const CHAR16** progress) {
  if (progress == nullptr || answer == nullptr) return EFI_INVALID_PARAMETER;
  *progress = request;
  // From here on, a failure before the first element leaves the progress at the start of the
  // request.
  if (request == nullptr || block == nullptr) return EFI_INVALID_PARAMETER;
  Text rest = request;
  if (!TakeHeader(rest)) return EFI_INVALID_PARAMETER;
  // Whatever TakeHeader consumed is copied as written, so the answer opens with the caller's own
  // header.
  std::u16string response(request, rest.data());
  // The progress moves only between elements, so on failure it points at the '&' of the element
  // that could not be served.
  for (*progress = rest.data(); !rest.empty(); *progress = rest.data()) {
    const auto range = TakeRange(rest);
    if (!range) return EFI_INVALID_PARAMETER;
    if (range->Offset + range->Width > size) return EFI_DEVICE_ERROR;
    // The element is echoed and its value added. With the block 00 00 34 12,
    // "&OFFSET=0002&WIDTH=0002" gains "&VALUE=1234".
    response.append(*progress, rest.data()).append(u"&VALUE=").append(ValueText({block + range->Offset, range->Width}));
  }
  return Answer(response, answer);
}

EFI_STATUS ConfigToBlock(Routing*, const CHAR16* response, uint8_t* block, UINTN* size, const CHAR16** progress) {
  if (progress == nullptr || size == nullptr) return EFI_INVALID_PARAMETER;
  *progress = response;
  if (response == nullptr) return EFI_INVALID_PARAMETER;
  Text rest = response;
  if (!TakeHeader(rest)) return EFI_INVALID_PARAMETER;
  size_t end = 0;
  for (*progress = rest.data(); !rest.empty(); *progress = rest.data()) {
    const auto range = TakeRange(rest);
    auto value = TakeValue(rest, u"&VALUE=");
    if (!range || !value) return EFI_INVALID_PARAMETER;
    // Elements that do not fit count as well, so that the caller learns the size needed for all of
    // them.
    end = std::max(end, range->Offset + range->Width);
    // Elements that do fit are still written, so a block can be partly changed when the call ends
    // with EFI_BUFFER_TOO_SMALL.
    if (block == nullptr || range->Offset + range->Width > *size) continue;
    // The value has its lowest byte first, so padding adds high zeros: "&VALUE=5" with a width of
    // 2 stores 05 00.
    value->resize(range->Width);
    std::ranges::copy(*value, block + range->Offset);
  }
  // The size has two meanings on return: here the number of bytes needed, below the offset of the
  // last byte written. An element at offset 2 with width 2 needs 4 bytes and reports 3 on success.
  if (end > *size) {
    *size = end;
    return EFI_BUFFER_TOO_SMALL;
  }
  *size = end - 1;
  return block != nullptr ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

/// Where the settings under one header live: in a variable that the forms declare, or else with their driver.
struct Destination {
  Header Named;
  std::optional<EFI_IFR_VARSTORE_EFI> Variable;
  // Null when Variable is set. Without a Variable it is not null, since FindDestination checks it
  // first, and callers use it untested.
  const EFI_HII_CONFIG_ACCESS_PROTOCOL* Driver;
};

std::optional<EFI_IFR_VARSTORE_EFI> FindVariableStore(const PackageList& list, const Header& header) {
  // The forms store the name as single bytes. Comparing the final zero too keeps a name from
  // matching a longer one that starts with it.
  const Bytes name = Join({Bytes(header.Name.begin(), header.Name.end()), {0}});
  for (const Bytes& forms : list.Serialise(EFI_HII_PACKAGE_FORMS)) {
    for (size_t at = sizeof(EFI_HII_PACKAGE_HEADER); at < forms.size();) {
      const auto store = Unpack<EFI_IFR_VARSTORE_EFI>(forms, at);
      // A length of zero would keep the loop in place forever, and one past the end would read
      // outside the package. Either ends the search of this package only.
      if (store.Header.Length == 0 || at + store.Header.Length > forms.size()) break;
      // The exchange moves `at` to the next opcode while the span still starts at the old one, so
      // the `continue` below cannot skip the advance.
      const auto opcode = std::span(forms).subspan(std::exchange(at, at + store.Header.Length), store.Header.Length);
      if (store.Header.OpCode != IfrOp::VarStoreEfi || opcode.size() <= sizeof(store)) continue;
      if (store.Guid == header.Guid && std::ranges::equal(opcode.subspan(sizeof(store)), name)) return store;
    }
  }
  return {};
}

// Several lists may belong to the same path. A variable found in any of them wins at once; a
// driver is only remembered, the last one found replacing those before it.
std::optional<Destination> FindDestination(const Header& header) {
  std::optional<Destination> found;
  for (const PackageList& list : The<HiiDatabase>().Lists()) {
    const auto* path = The<Handles>().Get<EFI_DEVICE_PATH_PROTOCOL>(list.Driver);
    if (path == nullptr || CopyPath(path) != header.Path) continue;
    if (const auto store = FindVariableStore(list, header)) return Destination{header, store};
    if (const auto* access = The<Handles>().Get<EFI_HII_CONFIG_ACCESS_PROTOCOL>(list.Driver))
      found = {header, {}, access};
  }
  return found;
}

/// Calls `serve` with each of the headed strings that `whole` is joined from.
template <typename Serve>
EFI_STATUS ForEachPiece(const CHAR16* whole, const CHAR16** progress, Serve serve) {
  if (progress == nullptr) return EFI_INVALID_PARAMETER;
  *progress = whole;
  if (whole == nullptr) return EFI_INVALID_PARAMETER;
  for (Text rest = whole;; rest.remove_prefix(1)) {
    // The separator begins with '&' and a piece does not, so the search finds the next header and
    // not the piece's own. The copy also gives the piece a terminator, which drivers need.
    const std::u16string piece(rest.substr(0, rest.find(u"&GUID=")));
    *progress = rest.data();
    Text elements = piece;
    const auto header = TakeHeader(elements);
    if (!header) return EFI_INVALID_PARAMETER;
    const auto destination = FindDestination(*header);
    if (!destination) return EFI_NOT_FOUND;
    // Pieces are served in order and nothing is undone, so those before a failing one keep their
    // effect.
    if (const EFI_STATUS status = serve(*destination, piece, elements); Failed(status)) return status;
    // What remains is either empty or starts with the '&' of the next piece, which the loop step
    // removes.
    rest.remove_prefix(piece.size());
    *progress = rest.data();
    if (rest.empty()) return EFI_SUCCESS;
  }
}

EFI_STATUS Extract(const Destination& from, std::u16string request, bool everything, CHAR16** answer) {
  const CHAR16* progress = nullptr;
  if (!from.Variable) return from.Driver->ExtractConfig(from.Driver, request.c_str(), &progress, answer);
  const Bytes data = The<Nvram>().Get(from.Named.Name, from.Named.Guid);
  if (data.empty()) return EFI_NOT_FOUND;
  // A bare header asks for all settings, so one range over the whole variable is added: for 10
  // bytes, "&OFFSET=0000&WIDTH=000a".
  if (everything) request += u"&OFFSET=0000&WIDTH=" + ValueText(Pack(static_cast<uint16_t>(data.size())));
  return BlockToConfig(nullptr, request.c_str(), data.data(), data.size(), answer, &progress);
}

EFI_STATUS ExtractConfig(Routing*, const CHAR16* request, const CHAR16** progress, CHAR16** results) {
  if (results == nullptr) return EFI_INVALID_PARAMETER;
  std::u16string answers;
  const EFI_STATUS status =
      ForEachPiece(request, progress, [&](const Destination& from, const std::u16string& piece, Text elements) {
        CHAR16* answer = nullptr;
        const EFI_STATUS extracted = Extract(from, piece, elements.empty(), &answer);
        // A driver may succeed without giving an answer. Its piece then adds nothing to the
        // result.
        if (Failed(extracted) || answer == nullptr) return extracted;
        // Each answer starts at "GUID=" without a separator, so joining supplies it and the result
        // can be split again by ForEachPiece.
        answers.append(answers.empty() ? u"" : u"&").append(answer);
        return The<Pool>().FreePool(answer);
      });
  return Failed(status) ? status : Answer(answers, results);
}

EFI_STATUS RouteConfig(Routing*, const CHAR16* configuration, const CHAR16** progress) {
  return ForEachPiece(configuration, progress, [](const Destination& to, const std::u16string& piece, Text) {
    const CHAR16* reached = nullptr;
    if (!to.Variable) return to.Driver->RouteConfig(to.Driver, piece.c_str(), &reached);
    // The current contents are the base, so bytes that the string does not mention keep their
    // values.
    Bytes data = The<Nvram>().Get(to.Named.Name, to.Named.Guid);
    if (data.empty()) return EFI_NOT_FOUND;
    UINTN size = data.size();
    // An element beyond the end of the variable fails here, before anything is stored, so a
    // variable cannot grow this way.
    if (const EFI_STATUS status = ConfigToBlock(nullptr, piece.c_str(), data.data(), &size, &reached); Failed(status))
      return status;
    // ConfigToBlock has overwritten `size` with the last offset, so the length must come from
    // `data`.
    return The<Nvram>().SetVariable(to.Named.Name.c_str(), &to.Named.Guid, to.Variable->Attributes, data.size(),
                                    data.data());
  });
}

Routing Protocol = {
    .ExtractConfig = ExtractConfig,
    .RouteConfig = RouteConfig,
    .BlockToConfig = BlockToConfig,
    .ConfigToBlock = ConfigToBlock,
};

}  // namespace

void InstallConfigRouting() { The<Handles>().Install(nullptr, Protocol); }

}  // namespace foyer::test
