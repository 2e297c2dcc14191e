// The version that the sign-on and setup show.
#pragma once

#include <cstdint>

namespace foyer {

inline constexpr uint32_t MajorVersion = 2;
inline constexpr uint32_t MinorVersion = 0x16;
inline constexpr uint32_t BuildNumber = 0x1242;

}  // namespace foyer
