/*
 * Builds small NVAR stores byte by byte and checks what GetVariableFromNvarStore finds in them for
 * the name Var of one vendor. Record lays out the common header, Head and Checksummed fill it with
 * a named first version or a later data-only one, and Patched overwrites finished bytes to damage
 * them. The table joins such records into stores, and one loop looks each of them up, expecting a
 * single byte of data or a failure.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

#include "browser/data/NvarStore.h"
#include "tests/firmware/Common.h"

namespace foyer::test {
namespace {

constexpr EFI_GUID Vendor = "11111111-2222-3333-4444-555555555555"_guid;
constexpr EFI_GUID Other = "99999999-2222-3333-4444-555555555555"_guid;

constexpr uint8_t Ascii = 0x02, FullGuid = 0x04, DataOnly = 0x08, Extended = 0x10, Valid = 0x80;

/// With `chained`, the variable's next version follows at once.
Bytes Record(uint8_t attributes, const Bytes& body, bool chained = false) {
  // The header takes 10 bytes: 4 of signature, 2 of size, 3 of offset to the next version and 1 of
  // attributes. A chained record's offset equals its own size; three 0xFF bytes mean that no
  // version follows.
  const auto size = static_cast<uint16_t>(10 + body.size());
  return Join({{'N', 'V', 'A', 'R'}, Pack(size), chained ? Pack(size, '\0') : Bytes(3, 0xFF), {attributes}, body});
}

Bytes Head(uint8_t value, bool chained = false, uint8_t attributes = Valid | FullGuid) {
  return Record(attributes, Join({Pack(Vendor), PackText(u"Var"), {value}}), chained);
}

Bytes Checksummed(uint8_t value, uint8_t error = 0) {
  Bytes record = Record(Valid | DataOnly | Extended, {value, 0x01, 0, 4, 0});
  // Makes the size, attributes and body sum to `error` modulo 256, so 0 is sound. For value 3 the
  // sum is 15 + 0x98 + 3 + 1 + 4 = 175, and the checksum becomes 81. Byte 12 is still 0 while it
  // is summed.
  record[12] = error - std::accumulate(record.begin() + 9, record.end(), record[4]);
  return record;
}

Bytes Patched(Bytes bytes, size_t at, const Bytes& patch) {
  std::ranges::copy(patch, &bytes[at]);
  return bytes;
}

TEST(NvarStore, FindsTheLastSoundVersionOrNothing) {
  const Bytes stranger = Record(Valid | FullGuid, Join({Pack(Other), PackText(u"Var"), {9}}));
  const Bytes second = Record(Valid | DataOnly, {2}, true);
  // GUIDs are numbered backwards from the end of the store, so Other is number 0 and Vendor is
  // number 1.
  const auto numbered = [](uint8_t guid, const Bytes& name) {
    return Join({Record(Valid | Ascii, Join({{guid}, name})), Bytes(8, 0xFF), Pack(Vendor, Other)});
  };
  // A damaged later version falls back to the one before it, and a damaged later record is stepped
  // over, but a store whose first record is bad yields nothing.
  const std::tuple<const char*, Bytes, std::optional<uint8_t>> cases[] = {
      {"after another vendor's", Join({stranger, Head(1)}), 1},
      {"third version", Join({Head(1, true), second, Checksummed(3)}), 3},
      {"damaged third version", Join({Head(1, true), second, Checksummed(3, 1)}), 2},
      {"a later version with a name of its own", Join({Head(1, true), Head(2)}), 2},
      {"next version at the very end", Head(1, true), 1},
      {"ASCII name and GUID number", numbered(1, {'V', 'a', 'r', 0, 4}), 4},
      {"deleted record skipped", Join({Head(1, false, FullGuid), Head(2)}), 2},
      {"bad signature stepped over", Join({stranger, Patched(Head(1), 0, {'X'}), Head(2)}), 2},
      {"another GUID number", numbered(0, {'V', 'a', 'r', 0, 4}), {}},
      {"GUID number outside the store", numbered(200, {'V', 'a', 'r', 0, 4}), {}},
      {"longer name", numbered(1, {'V', 'a', 'r', 's', 0, 4}), {}},
      {"shorter name", numbered(1, {'V', 'a', 0, 4}), {}},
      {"unterminated name", numbered(1, {'V', 'a', 'r'}), {}},
      {"bad first record", Join({Patched(stranger, 0, {'X'}), Head(1)}), {}},
      {"unusable size ends the scan", Join({stranger, Patched(stranger, 4, {10, 0}), Head(1)}), {}},
      {"next points into itself", Patched(Head(1), 6, {0, 0, 0}), {}},
      {"extended header longer than its record", Head(0xFF, false, Valid | FullGuid | Extended), {}},
      {"empty", {}, {}},
  };
  for (const auto& [what, store, expected] : cases) {
    const auto data = GetVariableFromNvarStore(store, u"Var", Vendor);
    ASSERT_EQ(data.Ok(), expected.has_value()) << what;
    if (data) EXPECT_EQ(Bytes(data->begin(), data->end()), Bytes{*expected}) << what;
  }
}

}  // namespace
}  // namespace foyer::test
