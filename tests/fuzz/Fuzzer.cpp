// Hands libFuzzer the target that FOYER_FUZZ_TARGET names.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/Target.h"

namespace {
foyer::test::FuzzFunction gTarget = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* name = std::getenv("FOYER_FUZZ_TARGET");
  const auto found = foyer::test::FuzzTargets().find(name != nullptr ? name : "");
  if (found == foyer::test::FuzzTargets().end()) {
    std::fputs("FOYER_FUZZ_TARGET names no fuzz target\n", stderr);
    std::exit(2);
  }
  gTarget = found->second;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gTarget({data, size});
  return 0;
}
