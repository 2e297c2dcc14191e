// volume_tool OUTPUT [--depfile FILE] [--driver GUID IMAGE] LIST...: packs a firmware volume.
//
// Each line of a list adds one section to the file with that GUID:
//   GUID raw PATH
//   GUID freeform SUBTYPE-GUID PATH
#include <sstream>

#include "platform/uefi/FirmwareVolume2.h"
#include "tools/common/Volume.h"

namespace foyer::tools {
namespace {

/// Answers the path of the file that went in.
std::string AddListedSection(VolumeBuilder& volume, const std::string& line) {
  std::istringstream words(line);
  std::string file;
  std::string kind;
  std::string subtype;
  std::string path;
  words >> file >> kind;
  if (kind == "freeform") words >> subtype;
  std::getline(words >> std::ws, path);

  if (kind == "raw") {
    volume.AddSection(ParseGuid(file), EFI_SECTION_RAW, ReadFile(path));
  } else if (kind == "freeform") {
    volume.AddFreeformSection(ParseGuid(file), ParseGuid(subtype), ReadFile(path));
  } else {
    throw std::runtime_error("not a section: " + line);
  }
  return path;
}

std::string EscapedForDepfile(const std::string& path) {
  std::string escaped;
  for (const char character : path) escaped += character == ' ' ? std::string("\\ ") : std::string(1, character);
  return escaped;
}

void Pack(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw std::runtime_error("usage: OUTPUT [--depfile FILE] [--driver GUID IMAGE] LIST...");
  VolumeBuilder volume;
  std::string depfile;
  std::string dependencies = EscapedForDepfile(arguments[0]) + ":";
  for (size_t i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--depfile") {
      depfile = arguments.at(++i);
    } else if (arguments[i] == "--driver") {
      const EFI_GUID file = ParseGuid(arguments.at(++i));
      const std::filesystem::path image = arguments.at(++i);
      volume.AddDriver(file, FromUtf8(image.stem().string()), ReadFile(image));
    } else {
      for (const std::string& line : ReadLines(arguments[i])) {
        if (!line.empty()) dependencies += " " + EscapedForDepfile(AddListedSection(volume, line));
      }
    }
  }
  WriteFile(arguments[0], volume.Build());
  if (!depfile.empty()) WriteFile(depfile, dependencies + "\n");
}

}  // namespace
}  // namespace foyer::tools

int main(int argc, char** argv) { return foyer::tools::RunTool(argc, argv, foyer::tools::Pack); }
