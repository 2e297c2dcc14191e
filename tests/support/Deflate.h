// zlib as the independent maker of raw DEFLATE data.
#pragma once

#include <cstdint>
#include <span>
#include <vector>
#include <zlib.h>

namespace foyer::test {

inline std::vector<uint8_t> Deflate(std::span<const uint8_t> plain, int level = 6, int strategy = Z_DEFAULT_STRATEGY) {
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, strategy);
  std::vector<uint8_t> packed(deflateBound(&stream, plain.size()));
  stream.next_in = const_cast<uint8_t*>(plain.data());
  stream.avail_in = plain.size();
  stream.next_out = packed.data();
  stream.avail_out = packed.size();
  deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

/// Something like a firmware image: erased stretches, short patterns, code-like bytes of uneven frequency, and noise.
inline std::vector<uint8_t> MixedBytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t random = 1;
  for (size_t at = 0; at < size; ++at) {
    random = random * 1664525 + 1013904223;
    const size_t stretch = at / 4096;
    const uint32_t kinds[] = {0xFF, static_cast<uint32_t>(at % (stretch % 23 + 2)),
                              (random >> 24) * (random >> 16 & 0xFF) >> 11,
                              static_cast<uint32_t>(__builtin_clz(random | 1)), random >> 24};
    bytes[at] = static_cast<uint8_t>(kinds[stretch % std::size(kinds)]);
  }
  return bytes;
}

}  // namespace foyer::test
