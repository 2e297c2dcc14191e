/*
 * Pipes bytes through an outside shell command and collects its output, which lets ImageMagick
 * convert images and decode them to pixels. A failed command throws, and its partial output is
 * dropped.
 */
#include "tests/support/Magick.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace foyer::test {

std::vector<uint8_t> Filter(const std::string& command, std::span<const uint8_t> input) {
  FILE* source = std::tmpfile();
  if (!input.empty()) std::fwrite(input.data(), 1, input.size(), source);
  // The command opens the file itself, so bytes still in the stdio buffer would be lost to it.
  std::fflush(source);
  FILE* pipe = popen((command + " </dev/fd/" + std::to_string(fileno(source))).c_str(), "r");

  std::vector<uint8_t> output;
  uint8_t chunk[65536];
  while (const size_t count = std::fread(chunk, 1, sizeof(chunk), pipe))
    output.insert(output.end(), chunk, chunk + count);
  const int status = pclose(pipe);
  std::fclose(source);
  if (status != 0) throw std::runtime_error(command + " failed");
  return output;
}

std::vector<uint8_t> Magick(const std::string& arguments, std::span<const uint8_t> input) {
  return Filter("convert " + arguments, input);
}

std::vector<uint32_t> MagickPixels(std::span<const uint8_t> file, const std::string& format) {
  // On a little-endian machine the bytes 11 22 33 44 (hex; blue, green, red, alpha) become the
  // pixel 0x44332211.
  const std::vector<uint8_t> bytes = Magick(format + ":- -depth 8 bgra:-", file);
  std::vector<uint32_t> pixels(bytes.size() / sizeof(uint32_t));
  std::memcpy(pixels.data(), bytes.data(), bytes.size());
  return pixels;
}

}  // namespace foyer::test
