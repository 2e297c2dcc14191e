// A DDR4 module's SPD EEPROM, as the board overview reads and shows it.
#include "board/boardscope/Spd.h"

#include <algorithm>

#include "board/boardscope/Boardscope.h"
#include "reference/board/chips/Peripherals.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"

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
  reference::SpdImage spd = {};
  std::copy_n(input.begin(), std::min(input.size(), spd.size()), spd.begin());
  const DimmModule module = DecodeSpd(spd);
  if (module.SizeMb > LargestModuleMb) Complain("a module larger than any code allows");
  for (const DdrTimings* timings : {&module.Jedec, &module.XmpProfile1, &module.XmpProfile2}) CheckTimings(*timings);

  // The same bytes in a slot of the board, read through its SMBus controller and shown as text.
  Machine pc;
  pc.StartDriver();
  reference::Peripherals().Memory.Slots[0][0] = &spd;
  pc.Run([] {
    CHAR16* text = GetBoardscopeConfigurationText(nullptr);
    if (text == nullptr) return;
    std::u16string_view rest = text;
    while (!rest.empty()) {
      const size_t end = rest.find(u'\n');
      if (end == rest.npos) Complain("a line without its line feed");
      if (end > LongestInfoLine) Complain("a line longer than its buffer");
      rest.remove_prefix(end + 1);
    }
    FreePool(text);
  });
}

}  // namespace
}  // namespace foyer::test
