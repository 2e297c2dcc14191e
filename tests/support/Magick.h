// ImageMagick, as an encoder and a decoder of pictures that owe nothing to ours.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace foyer::test {

/// What a shell command writes to its standard output, with `input` on its standard input.
std::vector<uint8_t> Filter(const std::string& command, std::span<const uint8_t> input = {});

/// The same for `convert <arguments>`.
std::vector<uint8_t> Magick(const std::string& arguments, std::span<const uint8_t> input = {});

/// The picture's pixels as 0xAARRGGBB.
std::vector<uint32_t> MagickPixels(std::span<const uint8_t> file, const std::string& format);

}  // namespace foyer::test
