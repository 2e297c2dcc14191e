// What the board overview makes of a DDR4 module's SPD bytes: maker, size, and the JEDEC and XMP speeds and timings.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/uefi/Base.h"

namespace foyer {

inline constexpr size_t SpdSize = 512;

/// Where a DDR4 module's SPD image keeps what the overview reads.
enum SpdOffset : uint16_t {
  BytesUsed = 0,
  SpdRevision = 1,
  DramType = 2,
  ModuleType = 3,
  DensityAndBanks = 4,
  PackageType = 6,
  ModuleOrganization = 12,
  BusWidth = 13,
  MinimumCycleTime = 18,
  MinimumCasLatency = 24,
  MinimumRasToCas = 25,
  MinimumRowPrecharge = 26,
  ActiveToPrechargeHigh = 27,
  ActiveToPrechargeLow = 28,
  FineRowPrecharge = 121,
  FineRasToCas = 122,
  FineCasLatency = 123,
  FineCycleTime = 125,
  /// The maker's JEDEC bank (continuation count), and the last byte of its ID.
  ModuleMakerBank = 320,
  ModuleMaker = 321,
  XmpSignature0 = 384,
  XmpSignature1 = 385,
  XmpProfilesEnabled = 386,
  XmpRevisionByte = 387,
  // The first XMP profile; the second's bytes stand `XmpProfileStride` further on.
  XmpCycleTime = 396,
  XmpCasLatency = 401,
  XmpRasToCas = 402,
  XmpRowPrecharge = 403,
  XmpActiveToPrechargeHigh = 404,
  XmpActiveToPrechargeLow = 405,
  XmpFineRowPrecharge = 428,
  XmpFineRasToCas = 429,
  XmpFineCasLatency = 430,
  XmpFineCycleTime = 431,
};

inline constexpr uint16_t XmpProfileStride = 47;

/// The first two bytes of an XMP record.
inline constexpr uint8_t XmpMagic[2] = {0x0C, 0x4A};

/// Speeds and timings in clocks; all 0 when the module gives no clock.
struct DdrTimings {
  uint32_t ClockMhz = 0;
  /// The number after "DDR4-".
  uint32_t DataRate = 0;
  uint32_t Cl = 0;
  uint32_t Trcd = 0;
  uint32_t Trp = 0;
  uint32_t Tras = 0;

  friend bool operator==(const DdrTimings&, const DdrTimings&) = default;
};

struct DimmModule {
  uint32_t SizeMb = 0;
  /// SPD byte 321: the last byte of the JEDEC maker ID.
  uint16_t MakerCode = 0;
  DdrTimings Jedec;
  DdrTimings XmpProfile1;
  DdrTimings XmpProfile2;
  /// High nibble major, low nibble minor; 0 without an XMP record.
  uint8_t XmpRevision = 0;
};

/// Every byte of the image is read as untrusted: codes that the standard leaves undefined give a size of 0, and a
/// clock period that is not positive gives no timings.
DimmModule DecodeSpd(std::span<const uint8_t, SpdSize> spd);

/// Times in picoseconds. Nothing is written for a tCK of 0.
void ComputeDdrTimings(uint32_t tck, uint32_t taa, uint32_t trcd, uint32_t trp, uint32_t tras, DdrTimings& out);

/// `profile` is 1 or 2; `upper` is SPD bytes 256-511.
void ComputeXmpTimings(uint8_t profile, std::span<const uint8_t, SpdSize / 2> upper, DdrTimings& out);

/// The maker's name with its trailing blank, or "" for a code that no row knows.
std::u16string_view DimmMakerName(uint16_t makerCode);

}  // namespace foyer
