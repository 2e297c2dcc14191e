// A DDR4 module's SPD EEPROM, as the board overview reads and shows it.
#include "board/boardscope/Spd.h"

#include <algorithm>

#include "board/boardscope/BoardscopeItems.h"
#include "tests/fuzz/Target.h"
#include "tests/fuzz/targets/RunningDriver.h"

namespace foyer::test {
namespace {

/// The largest module that the codes can describe: 32 Gb dies, x4 on a 64-bit bus, eight ranks of eight-die stacks.
constexpr uint32_t LargestModuleMb = 32768 / 8 * (64 / 4) * 8 * 8;
constexpr size_t LongestInfoLine = 192;

void CheckTimings(const DdrTimings& timings) {
  if (timings.ClockMhz == 0 && timings != DdrTimings{}) Complain("timings without a clock");
  if (timings.DataRate > 2 * timings.ClockMhz + 1) Complain("a data rate above twice the clock");
}

FUZZ_TARGET(Spd, input) {
  std::array<uint8_t, SpdSize> spd = {};
  std::copy_n(input.begin(), std::min(input.size(), spd.size()), spd.begin());
  const DimmModule module = DecodeSpd(spd);
  if (module.SizeMb > LargestModuleMb) Complain("a module larger than any code allows");
  for (const DdrTimings* timings : {&module.Jedec, &module.XmpProfile1, &module.XmpProfile2}) CheckTimings(*timings);

  // What the board overview shows of the module, on the screen or as lines of its text.
  RunningDriver();
  for (const String& line : DescribeDimm(u"DIMM_A1", module)) {
    if (line.View().contains(u'\n')) Complain("a line that breaks the text");
    if (line.size() > LongestInfoLine) Complain("a line longer than its buffer");
  }
}

}  // namespace
}  // namespace foyer::test
