// Fuzz targets. Each is defined in targets/ with FUZZ_TARGET, and has its seeds and past findings in corpus/<Name>/.
#pragma once

#include <map>
#include <string>

#include "core/lib/Memory.h"

namespace foyer::test {

using FuzzFunction = void (*)(ByteSpan input);

inline std::map<std::string, FuzzFunction>& FuzzTargets() {
  static std::map<std::string, FuzzFunction> targets;
  return targets;
}

}  // namespace foyer::test

#define FUZZ_TARGET(Name, input)                                                                       \
  static void Fuzz##Name(::foyer::ByteSpan);                                                           \
  static const bool Registered##Name = ::foyer::test::FuzzTargets().emplace(#Name, Fuzz##Name).second; \
  static void Fuzz##Name(::foyer::ByteSpan input)
