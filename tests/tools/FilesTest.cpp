/*
 * Checks that ParseGuid accepts hexadecimal digits of either case grouped 8-4-4-4-12, and throws
 * on other shapes.
 */
#include <gmock/gmock.h>

#include "tools/common/Files.h"

namespace foyer::tools {
namespace {

TEST(Guids, AreReadInTheirRegistryFormOnly) {
  EXPECT_EQ(ParseGuid("6F0E4A52-3C1B-4D7E-9A55-f0e7b2c8d1a4"), "6F0E4A52-3C1B-4D7E-9A55-F0E7B2C8D1A4"_guid);
  // All but the first have the right length of 36 characters, so counting characters would not
  // refuse them.
  for (const char* text : {"6F0E4A52-3C1B-4D7E-9A55-F0E7B2C8D1A", "6F0E4A52-3C1B-4D7E-9A55F-0E7B2C8D1A4",
                           "6F0E4A52-3C1B-4D7E-9A55-F0E7B2C8D1AG", "{6F0E4A52-3C1B-4D7E-9A55-F0E7B2C8D1}",
                           "6F0E4A52--3C1B-4D7E-9A55-F0E7B2C8D1A"}) {
    EXPECT_THROW(ParseGuid(text), std::runtime_error) << text;
  }
}

}  // namespace
}  // namespace foyer::tools
