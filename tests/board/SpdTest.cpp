// What a DDR4 module's SPD bytes say: size, maker, and the JEDEC and XMP speeds and timings.
#include <gmock/gmock.h>

#include "board/boardscope/Spd.h"

namespace foyer {
namespace {

using Spd = std::array<uint8_t, SpdSize>;

/// One rank of x8 8 Gb dies on a 64-bit bus, at DDR4-2133 14-14-14-36.
Spd Module() {
  Spd spd = {};
  spd[DensityAndBanks] = 0x45;
  spd[ModuleOrganization] = 0x01;
  spd[BusWidth] = 0x03;
  spd[MinimumCycleTime] = 8;
  spd[FineCycleTime] = 0xC2;
  spd[MinimumCasLatency] = spd[MinimumRasToCas] = spd[MinimumRowPrecharge] = 105;
  spd[ActiveToPrechargeLow] = 8;
  spd[ActiveToPrechargeHigh] = 1;
  return spd;
}

TEST(Spd, GivesTheSizeOfEveryOrganizationAndNoneForUndefinedCodes) {
  const struct {
    const char* Module;
    uint8_t Density, Package, Organization, BusWidth;
    uint32_t SizeMb;
  } cases[] = {
      {"x16, one rank of 8 Gb dies", 0x05, 0x00, 0x02, 0x03, 4096},
      {"x8, two ranks of 8 Gb dies", 0x05, 0x00, 0x09, 0x03, 16384},
      {"x4, a stack of four 16 Gb dies", 0x06, 0x32, 0x00, 0x03, 2048 * 16 * 4},
      {"four dies that are not stacked", 0x06, 0x31, 0x00, 0x03, 2048 * 16},
      {"undefined density", 0x0C, 0x00, 0x01, 0x03, 0},
      {"undefined device width", 0x05, 0x00, 0x04, 0x03, 0},
      {"undefined bus width", 0x05, 0x00, 0x01, 0x05, 0},
  };
  for (const auto& c : cases) {
    Spd spd = Module();
    spd[DensityAndBanks] = c.Density;
    spd[PackageType] = c.Package;
    spd[ModuleOrganization] = c.Organization;
    spd[BusWidth] = c.BusWidth;
    EXPECT_EQ(DecodeSpd(spd).SizeMb, c.SizeMb) << c.Module;
  }
}

TEST(Spd, ReadsTheJedecSpeedWithItsSignedFineOffset) {
  const struct {
    uint8_t Medium, Fine;
    DdrTimings Expected;
  } cases[] = {
      {8, 0xC2, {1066, 2133, 14, 14, 14, 36}},  // 938 ps
      {7, 0xD6, {1200, 2400, 16, 16, 16, 40}},  // 833 ps: 42 below 875
      {8, 0x00, {1000, 2000, 14, 14, 14, 33}},
      {0, 0x00, {}},  // no clock, and so no timings
      {0, 0xD6, {}},  // a clock period below zero
  };
  for (const auto& c : cases) {
    Spd spd = Module();
    spd[MinimumCycleTime] = c.Medium;
    spd[FineCycleTime] = c.Fine;
    EXPECT_EQ(DecodeSpd(spd).Jedec, c.Expected) << int(c.Medium) << "/" << int(c.Fine);
  }
}

TEST(Spd, ReadsTheXmpProfilesThatAreEnabled) {
  Spd spd = Module();
  spd[XmpSignature0] = XmpMagic[0];
  spd[XmpSignature1] = XmpMagic[1];
  spd[XmpRevisionByte] = 0x20;
  spd[XmpCycleTime] = 5;
  spd[XmpCasLatency] = 80;
  spd[XmpRasToCas] = spd[XmpRowPrecharge] = 90;
  spd[XmpActiveToPrechargeLow] = 190;
  spd[XmpProfileStride + XmpCycleTime] = 6;
  spd[XmpProfileStride + XmpCasLatency] = spd[XmpProfileStride + XmpRasToCas] =
      spd[XmpProfileStride + XmpRowPrecharge] = 90;
  spd[XmpProfileStride + XmpActiveToPrechargeLow] = 210;
  const DdrTimings first = {1600, 3200, 16, 18, 18, 38};
  const DdrTimings second = {1333, 2666, 15, 15, 15, 35};

  spd[XmpProfilesEnabled] = 0x03;
  DimmModule module = DecodeSpd(spd);
  EXPECT_EQ(module.XmpRevision, 0x20);
  EXPECT_EQ(module.XmpProfile1, first);
  EXPECT_EQ(module.XmpProfile2, second);

  // Without enabled profiles the first is still read, and the record counts as of the first revision.
  spd[XmpProfilesEnabled] = 0x00;
  module = DecodeSpd(spd);
  EXPECT_EQ(module.XmpRevision, 0x10);
  EXPECT_EQ(module.XmpProfile1, first);
  EXPECT_EQ(module.XmpProfile2, DdrTimings{});

  spd[XmpSignature1] = 0x4B;
  module = DecodeSpd(spd);
  EXPECT_EQ(module.XmpRevision, 0);
  EXPECT_EQ(module.XmpProfile1, DdrTimings{}) << "no XMP record";
}

TEST(Spd, NamesTheMakerByTheFirstRowWithItsCode) {
  const std::pair<uint16_t, std::u16string_view> cases[] = {
      {0x98, u"Kinston "}, {0x9B, u"CRUCIL "}, {0x51, u"Qimonda "}, {0x94, u"Smart "},
      {0x01, u"AMD "},     {0x00, u""},        {0x77, u""},  // a maker that no row knows is not named
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(DimmMakerName(code), name) << code;
}

}  // namespace
}  // namespace foyer
