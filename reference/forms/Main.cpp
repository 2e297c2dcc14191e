// forms_tool SOURCE OUTPUT: compiles the reference board's forms, with the translations under SOURCE, into OUTPUT.
#include <sstream>

#include "core/lib/Variable.h"
#include "reference/forms/BoardForms.h"
#include "reference/forms/lighting/LightingForms.h"
#include "tools/forms/SetupDataWriter.h"

namespace foyer::reference {
namespace {

constexpr void (*Topics[])(BoardForms&) = {
    AddMainPages,      //
    AddTuningPages,    //
    AddAdvancedPages,  //
    AddHddDozerPages,  //
    AddToolsPages,     //
    AddMonitorPages,   //
    AddSecurityPages,  //
    AddBootPages,      //
    AddExitPages,      //
};

std::string Header(const std::string& body) {
  return "// Made by forms_tool from reference/forms.\n#pragma once\n\n"
         "#include \"reference/board/setup/SetupDriver.h\"\n\nnamespace foyer::reference {\n\n" +
         body + "\n}  // namespace foyer::reference\n";
}

std::string ByteArray(const std::string& name, const Bytes& bytes) {
  std::string text = "alignas(8) inline constexpr uint8_t " + name + "[] = {";
  for (size_t i = 0; i < bytes.size(); ++i) text += (i % 32 == 0 ? "\n" : "") + std::to_string(bytes[i]) + ",";
  return text + "};\n";
}

std::string GuidInitializer(const EFI_GUID& guid) {
  std::ostringstream text;
  text << '{' << guid.Data1 << ',' << guid.Data2 << ',' << guid.Data3 << ",{";
  for (const unsigned byte : guid.Data4) text << byte << ',';
  return text.str() + "}}";
}

std::string InitialVariables(const FormSet& set) {
  std::string values;
  std::string rows;
  for (const VariableValue& variable : DefaultValues(set, EFI_HII_DEFAULT_CLASS_STANDARD)) {
    const std::string name = ToUtf8(variable.Name);
    values += ByteArray("Initial" + name, variable.Value);
    rows += "{u\"";
    rows += name;
    rows += "\", ";
    rows += GuidInitializer(variable.Vendor);
    rows += ", ";
    rows += std::to_string(variable.Attributes);
    rows += ", Initial";
    rows += name;
    rows += "},\n";
  }
  return values + "inline constexpr InitialVariable InitialVariables[] = {\n" + rows + "};\n";
}

Bytes DefaultsImage(const FormSet& set, EFI_DEFAULT_ID defaultClass) {
  std::vector<VariableValue> settings = DefaultValues(set, defaultClass);
  std::erase_if(settings, [](const VariableValue& v) { return (v.Attributes & EFI_VARIABLE_NON_VOLATILE) == 0; });
  return BuildNvarStore(settings);
}

std::string TokenNames(const BoardForms& board) {
  std::string text = "struct SetupToken {\n";
  for (const auto& [name, token] : board.ExportedTokens) {
    text += "  static constexpr EFI_STRING_ID " + name + " = " + std::to_string(token) + ";\n";
  }
  return text + "};\n";
}

/// For the font pack, which must have every character.
std::string AllTexts(const StringTable& strings) {
  std::string text;
  for (const TextsByToken& language : strings.Texts) {
    for (const auto& [token, string] : language) text += ToUtf8(string) + '\n';
  }
  return text;
}

void Compile(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2) throw std::runtime_error("usage: forms_tool SOURCE OUTPUT");
  const std::filesystem::path source = arguments[0];
  const std::filesystem::path output = arguments[1];

  BoardForms board;
  for (const auto add : Topics) add(board);
  const FormSet& set = board.Set;
  const StringTable strings = set.Texts().Translate(ReadTranslations(source / "texts"));

  WriteFile(output / "SetupData.bin", BuildSetupData(set, board.SpecialControls));
  WriteFile(output / "SetupFormData.h",
            Header(ByteArray("SetupPackageList", set.PackageList(strings)) + InitialVariables(set) +
                   ByteArray("StandardDefaultsImage", DefaultsImage(set, EFI_HII_DEFAULT_CLASS_STANDARD)) +
                   ByteArray("ManufacturingDefaultsImage", DefaultsImage(set, EFI_HII_DEFAULT_CLASS_MANUFACTURING))));
  WriteFile(output / "SetupTokens.h", Header(TokenNames(board)));

  const Translations lighting = ReadTranslations(source / "lighting/texts");
  const LightingForms unscanned(false);
  const LightingForms scanned(true);
  const StringTable scannedStrings = scanned.Texts().Translate(lighting);
  WriteFile(output / "LightingFormData.h",
            Header(ByteArray("UnscannedPackageList", unscanned.PackageList(unscanned.Texts().Translate(lighting))) +
                   ByteArray("ScannedPackageList", scanned.PackageList(scannedStrings)) +
                   "inline constexpr EFI_STRING_ID LightingTemperatureToken = " +
                   std::to_string(scanned.TemperatureToken) + ";\n"));

  WriteFile(output / "texts.txt", AllTexts(strings) + AllTexts(scannedStrings));
}

}  // namespace
}  // namespace foyer::reference

int main(int argc, char** argv) { return foyer::tools::RunTool(argc, argv, foyer::reference::Compile); }
