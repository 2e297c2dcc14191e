// strings_tool FOLDER HEADER PACKAGE-LIST: compiles the driver's string files.
#include "tools/common/StringTable.h"

namespace foyer::tools {
namespace {

constexpr EFI_GUID PackageListGuid = "D2A61C37-8B54-4E90-A7F3-15C9E0B6482D"_guid;

/// Tokens below this one have fixed numbers, by which other drivers and stored data know them.
constexpr EFI_STRING_ID FirstFreeToken = 2000;

std::string TokenHeader(const StringTable& table) {
  std::string header =
      "// Generated from strings/en-US.txt.\n#pragma once\n\n#include \"core/lib/HiiString.h\"\n\n"
      "namespace foyer {\n\nenum class Str : EFI_STRING_ID {\n";
  for (const auto& [name, token] : table.Tokens) header += "  " + name + " = " + std::to_string(token) + ",\n";
  return header + "};\n\n}  // namespace foyer\n";
}

void Compile(const std::vector<std::string>& arguments) {
  if (arguments.size() != 3) throw std::runtime_error("usage: FOLDER HEADER PACKAGE-LIST");
  const StringTable table = ReadStringTable(arguments[0], FirstFreeToken);
  WriteFile(arguments[1], TokenHeader(table));
  WriteFile(arguments[2], BuildPackageList(PackageListGuid, BuildStringPackages(table)));
}

}  // namespace
}  // namespace foyer::tools

int main(int argc, char** argv) { return foyer::tools::RunTool(argc, argv, foyer::tools::Compile); }
