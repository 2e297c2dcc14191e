// fonts_tool PACK LIST FIRST-LAST FONT...: packs TrueType files, each for a range of hexadecimal character codes, and
// writes the list that puts the pack into the firmware volume.
#include <cstdio>
#include <stdexcept>

#include "graphics/text/FontPack.h"
#include "tools/common/Files.h"

namespace foyer::tools {
namespace {

/// The share of a board's flash chip that the fonts may take.
constexpr size_t MaximumPackSize = size_t{3584} * 1024;

FontPackEntry ParseRange(const std::string& range) {
  size_t dash = 0;
  const auto first = static_cast<char16_t>(std::stoul(range, &dash, 16));
  return {.FirstChar = first, .LastChar = static_cast<char16_t>(std::stoul(range.substr(dash + 1), nullptr, 16))};
}

std::string GuidText(const EFI_GUID& guid) {
  const uint8_t* last = guid.Data4;
  char text[40];
  std::snprintf(text, sizeof(text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.Data1, guid.Data2,
                guid.Data3, last[0], last[1], last[2], last[3], last[4], last[5], last[6], last[7]);
  return text;
}

void PackFonts(const std::vector<std::string>& arguments) {
  if (arguments.size() < 4 || arguments.size() % 2 != 0) throw std::runtime_error("PACK LIST FIRST-LAST FONT...");
  const auto count = static_cast<uint16_t>(arguments.size() / 2 - 1);
  const size_t fontsStart = sizeof(FontPackHeader) + count * sizeof(FontPackEntry);

  Bytes pack;
  Bytes fonts;
  Put(pack, FontPackHeader{{'F', 'O', 'N', 'T', 'S', 0}, count});
  for (size_t i = 2; i < arguments.size(); i += 2) {
    const Bytes font = ReadFile(arguments[i + 1]);
    FontPackEntry entry = ParseRange(arguments[i]);
    entry.Offset = static_cast<uint32_t>(fontsStart + fonts.size());
    entry.Size = static_cast<uint32_t>(font.size());
    Put(pack, entry);
    PutBytes(fonts, font);
    PadTo(fonts, sizeof(uint32_t));
  }
  PutBytes(pack, fonts);
  if (pack.size() > MaximumPackSize) throw std::runtime_error("the font pack is larger than 3.5 MiB");

  WriteFile(arguments[0], pack);
  WriteFile(arguments[1], GuidText(FontPackFile) + " raw " + arguments[0] + "\n");
}

}  // namespace
}  // namespace foyer::tools

int main(int argc, char** argv) { return foyer::tools::RunTool(argc, argv, foyer::tools::PackFonts); }
