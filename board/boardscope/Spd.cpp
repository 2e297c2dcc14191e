/*
 * Turns raw SPD bytes into a size and into timings in two steps: byte pairs first become
 * picoseconds, then ComputeDdrTimings divides them by the clock period. DecodeSpd drives this for
 * the JEDEC bytes and, if the XMP signature is there, sends the upper half of the image through
 * ComputeXmpTimings to the same arithmetic. No state is kept between calls. Results start at zero
 * and stay so wherever a code or a period is unusable.
 */
#include "board/boardscope/Spd.h"

namespace foyer {
namespace {

constexpr int32_t MediumTimeBasePs = 125;

constexpr uint8_t XmpProfile2Enabled = 0x02;
// Shown as revision 1.0 when the enable byte is 0, in place of the revision byte of the record.
constexpr uint8_t XmpRevisionWithoutProfiles = 0x10;
constexpr uint8_t Package3ds = 2;

/// Of the density, bus-width and device-width codes, those the standard defines.
constexpr uint32_t DensityMb[] = {256, 512, 1024, 2048, 4096, 8192, 16384, 32768};
constexpr uint32_t BusWidthBits[] = {8, 16, 32, 64};
constexpr uint32_t DeviceWidthBits[] = {4, 8, 16, 32};

template <size_t N>
uint32_t Lookup(const uint32_t (&table)[N], unsigned code) {
  // A code beyond the table gives 0, which ModuleSizeMb takes as unknown: density code 8 has no
  // row.
  return code < N ? table[code] : 0;
}

// The byte is two's complement: 0xD6 is -42.
int32_t Fine(uint8_t byte) { return static_cast<int8_t>(byte); }

/// A medium-time-base count with its signed fine correction; never below 0.
uint32_t Picoseconds(uint8_t medium, uint8_t fine) {
  // A medium count of 7 with a fine byte of 0xD6 gives 875 - 42 = 833 ps. The sum is signed so
  // that a count of 0 with a negative correction ends at 0 and does not wrap.
  const int32_t ps = medium * MediumTimeBasePs + Fine(fine);
  return ps > 0 ? static_cast<uint32_t>(ps) : 0;
}

// The low nibble of the high byte supplies bits 8-11, and its upper nibble is dropped. 0x11 and
// 0x00 give 256 counts, or 32000 ps. No fine correction is applied.
uint32_t Tras(uint8_t high, uint8_t low) { return ((uint32_t{high} & 0x0F) << 8 | low) * MediumTimeBasePs; }

uint32_t ModuleSizeMb(std::span<const uint8_t, SpdSize> spd) {
  const uint32_t density = Lookup(DensityMb, spd[DensityAndBanks] & 0x0F);
  const uint32_t busWidth = Lookup(BusWidthBits, spd[BusWidth] & 0x07);
  const uint32_t deviceWidth = Lookup(DeviceWidthBits, spd[ModuleOrganization] & 0x07);
  if (density == 0 || busWidth == 0 || deviceWidth == 0) return 0;
  // Ranks are stored less one. With 8192 Mb chips, a 64-bit bus, 8-bit devices and two ranks the
  // size is 1024 * 8 * 2 = 16384 MB. Only the low three bits of the bus-width byte are used, so
  // extra bits for error correction add nothing.
  uint32_t ranks = ((spd[ModuleOrganization] >> 3) & 0x07) + 1;
  // A stacked package multiplies the ranks by its dies, also stored less one: 0xB2 means four.
  if ((spd[PackageType] & 0x03) == Package3ds) ranks *= ((spd[PackageType] >> 4) & 0x07) + 1;
  return density / 8 * (busWidth / deviceWidth) * ranks;
}

// A delay must last at least its time, so a started clock counts in full: 13750 ps at 833 ps is 17
// clocks. The divisor must not be 0.
uint32_t CeilDivide(uint32_t value, uint32_t divisor) { return value / divisor + (value % divisor != 0 ? 1 : 0); }

struct RoundedRate {
  uint32_t From;
  uint32_t To;
};
constexpr RoundedRate RoundedClocks[] = {{232, 233}, {666, 667}};
constexpr RoundedRate RoundedRates[] = {{332, 333}, {532, 533}, {666, 667}, {1334, 1333}, {2132, 2133}, {2134, 2133}};

template <size_t N>
uint32_t Round(uint32_t value, const RoundedRate (&table)[N]) {
  // Only an exact match is replaced; any other value, such as 2400, stands as it is.
  for (const RoundedRate& row : table) {
    if (row.From == value) return row.To;
  }
  return value;
}

struct MakerRow {
  uint8_t Code;
  std::u16string_view Name;
};

/// In the order in which they are searched; a repeated code never wins.
constexpr MakerRow Makers[] = {
    {0x00, u""},         {0x2C, u"Micron "},  {0xCE, u"Samsung "},  {0x4F, u"Transcend "}, {0x98, u"Kinston "},
    {0xFE, u"Elpida "},  {0xAD, u"Hynix "},   {0xC1, u"Infineon "}, {0x94, u"Smart "},     {0x57, u"Aeneon "},
    {0x51, u"Qimonda "}, {0x25, u"Kingmax "}, {0x51, u"Kingbox "},  {0x7A, u"Apacer "},    {0xCD, u"G.Skill "},
    {0xCB, u"A-DATA "},  {0xB0, u"OCZ "},     {0x9B, u"CRUCIL "},   {0x9E, u"Corsair "},   {0x02, u"Patriot "},
    {0x94, u"Mushkin"},  {0x16, u"AVEXIR "},  {0x01, u"AMD "},
};

}  // namespace

void ComputeDdrTimings(uint32_t tck, uint32_t taa, uint32_t trcd, uint32_t trp, uint32_t tras, DdrTimings& out) {
  if (tck == 0) return;
  out.ClockMhz = Round(1000000 / tck, RoundedClocks);
  // Doubles the clock after its rounding, and the second table allows for that: 1500 ps gives 666,
  // then 667, then 1334, which becomes 1333.
  out.DataRate = Round(2 * out.ClockMhz, RoundedRates);
  out.Cl = CeilDivide(taa, tck);
  out.Trcd = CeilDivide(trcd, tck);
  out.Trp = CeilDivide(trp, tck);
  out.Tras = CeilDivide(tras, tck);
}

void ComputeXmpTimings(uint8_t profile, std::span<const uint8_t, SpdSize / 2> upper, DdrTimings& out) {
  const uint16_t b = profile == 2 ? XmpProfileStride : 0;
  // The offsets count from the start of the whole image while the span begins at byte 256, hence
  // the subtraction. The cycle time of profile 2 is at 396 + 47 - 256 = 187. Any profile other
  // than 2 reads the first.
  const auto at = [&](uint16_t offset) { return upper[offset + b - SpdSize / 2]; };
  ComputeDdrTimings(
      Picoseconds(at(XmpCycleTime), at(XmpFineCycleTime)), Picoseconds(at(XmpCasLatency), at(XmpFineCasLatency)),
      Picoseconds(at(XmpRasToCas), at(XmpFineRasToCas)), Picoseconds(at(XmpRowPrecharge), at(XmpFineRowPrecharge)),
      Tras(at(XmpActiveToPrechargeHigh), at(XmpActiveToPrechargeLow)), out);
}

DimmModule DecodeSpd(std::span<const uint8_t, SpdSize> spd) {
  DimmModule module;
  module.MakerCode = spd[ModuleMaker];
  module.SizeMb = ModuleSizeMb(spd);
  ComputeDdrTimings(Picoseconds(spd[MinimumCycleTime], spd[FineCycleTime]),
                    Picoseconds(spd[MinimumCasLatency], spd[FineCasLatency]),
                    Picoseconds(spd[MinimumRasToCas], spd[FineRasToCas]),
                    Picoseconds(spd[MinimumRowPrecharge], spd[FineRowPrecharge]),
                    Tras(spd[ActiveToPrechargeHigh], spd[ActiveToPrechargeLow]), module.Jedec);
  if (spd[XmpSignature0] == XmpMagic[0] && spd[XmpSignature1] == XmpMagic[1]) {
    const uint8_t enabled = spd[XmpProfilesEnabled];
    // Profile 1 is computed for any enable byte; profile 2 needs bit 1 of it.
    module.XmpRevision = enabled == 0 ? XmpRevisionWithoutProfiles : spd[XmpRevisionByte];
    const auto upper = spd.subspan<SpdSize / 2>();
    ComputeXmpTimings(1, upper, module.XmpProfile1);
    if ((enabled & XmpProfile2Enabled) != 0) ComputeXmpTimings(2, upper, module.XmpProfile2);
  }
  return module;
}

std::u16string_view DimmMakerName(uint16_t makerCode) {
  for (const MakerRow& row : Makers) {
    // The first match wins. The full 16 bits are compared with a one-byte code, so a value above
    // 0xFF finds no row.
    if (row.Code == makerCode) return row.Name;
  }
  // A maker that no row knows is not guessed at.
  return u"";
}

}  // namespace foyer
