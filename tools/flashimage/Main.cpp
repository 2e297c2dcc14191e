// flashimage_tool OUTPUT [VERSION] [--minimum M.NN] [--trailer PREFIX-BYTES] [--flasher PE32-FILE] [--unsealed]:
// makes an update image for the reference board. VERSION is written as on the board, F1.50 or F1.50A.
#include <charconv>

#include "tools/flashimage/ImageBuilder.h"

namespace foyer::tools {
namespace {

uint8_t Number(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > 255) {
    throw std::runtime_error("not a version number: " + std::string(text));
  }
  return static_cast<uint8_t>(value);
}

/// "1.50" into 1 and 50.
std::pair<uint8_t, uint8_t> MajorAndMinor(std::string_view text) {
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) throw std::runtime_error("a version is written as 1.50: " + std::string(text));
  return {Number(text.substr(0, dot)), Number(text.substr(dot + 1))};
}

void MakeImage(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    throw std::runtime_error(
        "usage: OUTPUT [VERSION] [--minimum M.NN] [--trailer PREFIX-BYTES] [--flasher PE32-FILE] [--unsealed]");
  }
  FirmwareImageOptions options;
  std::optional<uint32_t> prefix;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw std::runtime_error(argument + " needs a value");
      return arguments[++i];
    };
    if (argument == "--minimum") {
      std::tie(options.MinimumMajor, options.MinimumMinor) = MajorAndMinor(value());
    } else if (argument == "--trailer") {
      prefix = static_cast<uint32_t>(std::stoul(value()));
    } else if (argument == "--flasher") {
      options.Flasher = ReadFile(value());
    } else if (argument == "--unsealed") {
      options.Sealed = false;
    } else if (!argument.empty() && argument[0] != '-') {
      std::string_view version = argument;
      options.Letter = version[0];
      version.remove_prefix(1);
      if (!version.empty() && (version.back() < '0' || version.back() > '9')) {
        options.Suffix = version.back();
        version.remove_suffix(1);
      }
      std::tie(options.Major, options.Minor) = MajorAndMinor(version);
    } else {
      throw std::runtime_error("unknown option " + argument);
    }
  }
  const Bytes image = MakeFirmwareImage(options);
  WriteFile(arguments[0], prefix ? WrapImageInTrailer(image, *prefix) : image);
}

}  // namespace
}  // namespace foyer::tools

int main(int argc, char** argv) { return foyer::tools::RunTool(argc, argv, foyer::tools::MakeImage); }
