/*
 * Keeps one running machine for all callers and, on each call, brings its NVRAM back to a snapshot
 * taken right after the driver started.
 */
#include "tests/fuzz/targets/RunningDriver.h"

#include <algorithm>

namespace foyer::test {
namespace {

bool SameVariable(const StoredVariable& a, const StoredVariable& b) {
  return a.Name == b.Name && a.Vendor == b.Vendor && a.Attributes == b.Attributes && a.Data == b.Data;
}

void RestoreNvram(Nvram& nvram, const std::vector<StoredVariable>& kept) {
  // A copy, because the loop removes variables from the store that it was taken from.
  const std::vector<StoredVariable> now = nvram.All();
  for (const StoredVariable& variable : now) {
    if (std::ranges::none_of(kept, [&](const StoredVariable& old) { return SameVariable(old, variable); })) {
      nvram.Remove(variable.Name, variable.Vendor);
    }
  }
  // A changed variable was removed above, so it is missing here and written afresh; an equal one
  // is left alone.
  for (const StoredVariable& variable : kept) {
    const StoredVariable* found = nvram.Find(variable.Name, variable.Vendor);
    if (found == nullptr || !SameVariable(*found, variable))
      nvram.Set(variable.Name, variable.Vendor, variable.Data, variable.Attributes);
  }
  // The log of writes would grow with every input.
  nvram.Writes.clear();
}

}  // namespace

Machine& RunningDriver() {
  static Machine& pc = *new Machine;
  static std::vector<StoredVariable> afterEntry;
  if (pc.State() == RunState::Off) {
    pc.StartDriver();
    afterEntry = pc.Nvram.All();
  }
  RestoreNvram(pc.Nvram, afterEntry);
  return pc;
}

}  // namespace foyer::test
