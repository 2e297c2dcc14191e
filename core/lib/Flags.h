// Bit operations for scoped enums that are sets of flags. An enum opts in with FOYER_FLAGS(Name).
#pragma once

#include <utility>

#define FOYER_FLAGS(Enum)                                                                                  \
  constexpr Enum operator|(Enum a, Enum b) { return Enum(std::to_underlying(a) | std::to_underlying(b)); } \
  constexpr Enum operator&(Enum a, Enum b) { return Enum(std::to_underlying(a) & std::to_underlying(b)); } \
  /** True when any of `flags` is in `set`. */                                                             \
  constexpr bool Has(Enum set, Enum flags) { return (set & flags) != Enum{}; }                             \
  constexpr Enum Without(Enum set, Enum flags) { return Enum(std::to_underlying(set) & ~std::to_underlying(flags)); }
