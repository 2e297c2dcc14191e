// SHA-256, for the seal with which the board's flash service recognises an unaltered firmware image.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace foyer::reference {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  void Update(std::span<const uint8_t> bytes);
  Sha256Digest Finish();

 private:
  void Compress(const uint8_t* block);

  std::array<uint32_t, 8> state_ = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                    0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
  std::array<uint8_t, 64> block_ = {};
  size_t filled_ = 0;
  uint64_t length_ = 0;
};

}  // namespace foyer::reference
