// ACPI tables as other firmware supplies them, with records that the board's features rewrite in place.
#include <vector>

#include "board/hdddozer/AafTable.h"
#include "tests/firmware/Common.h"
#include "tests/fuzz/Target.h"

using namespace foyer;
using namespace foyer::test;

FUZZ_TARGET(AafTable, input) {
  // A copy of exactly the input's size, so that a write past it is caught.
  std::vector<uint8_t> table(input.begin(), input.end());
  const auto record = FindAafSwitchRecord(table);
  if (!record) return;
  if (*record < 36 || *record > table.size() || table.size() - *record < sizeof(AafTableRecord)) {
    Complain("a switch record that does not fit in the table");
  }
  HddDozerBuffer shared = {.Valid = 1};
  FillHddDozerAcpiRecord(MutableByteSpan(table).subspan(*record), &shared, true);
  if (table[*record] != AafTableRecord::SwitchType) Complain("the record is not the switch's");
}
