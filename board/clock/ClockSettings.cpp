#include <array>

#include "board/clock/ClockGenerator.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "platform/SetupVariable.h"

namespace foyer {
namespace {

/// The frequency field counts 100 kHz steps; anything below 96 MHz, 0 included, is the stock 100 MHz.
constexpr uint16_t StockFrequency = 1000;
constexpr uint16_t LowestFrequency = 960;
constexpr uint32_t HertzPerStep = 100'000;
constexpr uint8_t BandFromFrequency = 4;

struct WantedClock {
  uint32_t Hertz;
  uint32_t Band;
  std::array<uint8_t, 2> Spread;
};

uint32_t BandFor(uint16_t steps) {
  if (steps >= 2300) return 3;
  if (steps >= 1400) return 2;
  if (steps >= 1058) return 1;
  return 0;
}

/// The spread codes of both channels for each selection; a selection the table lacks spreads nothing.
std::array<uint8_t, 2> SpreadFor(const SetupVariable& setup) {
  constexpr uint8_t Codes[][2] = {{0, 0}, {11, 11}, {0, 50}, {17, 17}, {23, 23}, {50, 50}};
  std::array<uint8_t, 2> spread = {};
  for (size_t channel = 0; channel < spread.size(); ++channel) {
    const uint8_t selection = setup.ClockSpread[channel];
    if (selection < std::size(Codes)) spread[channel] = Codes[selection][channel];
  }
  // The first channel spreads by default only at the stock frequency.
  if (setup.ClockSpread[0] == 2 && setup.BaseClock == 0) spread[0] = 11;
  return spread;
}

WantedClock WantedFrom(const SetupVariable& setup) {
  const uint16_t field = setup.BaseClock;
  const uint16_t steps = field < LowestFrequency ? StockFrequency : field;
  return {.Hertz = uint32_t{steps} * HertzPerStep,
          .Band = setup.ClockBand == BandFromFrequency ? BandFor(steps) : setup.ClockBand,
          .Spread = SpreadFor(setup)};
}

struct ClockServices {
  const ClockGeneratorProtocol& Generator;
  const SmbusLockProtocol& Lock;
  bool Rewrite;
};

/// What the channel holds now, read under the bus lock. `hertz` may come back changed.
Result<ClockChannelSettings> ReadChannel(const ClockServices& clock, uint8_t channel, uint32_t& hertz,
                                         uint32_t& frequencyWord) {
  uint8_t status = 0;
  ClockChannelSettings settings = {};
  clock.Lock.Enter(SmbusLockProtocol::ClockGeneratorOwner);
  clock.Generator.UsableFrequency(channel, hertz, &hertz, &status);
  clock.Generator.FrequencyWord(channel, hertz, &frequencyWord, &status);
  const EFI_STATUS read = clock.Generator.ReadSettings(channel, &settings, &status);
  clock.Lock.Leave();
  // A record that did not come from the generator must never go back to it.
  if (Failed(read)) return read;
  if (status != 0) return EFI_DEVICE_ERROR;
  return settings;
}

void WriteChannel(const ClockServices& clock, uint8_t channel, const ClockChannelSettings& settings) {
  const ClockChannelSettings copy = settings;
  uint8_t status = 0;
  clock.Generator.WriteSettings(channel, &copy, &status);
}

}  // namespace

EFI_STATUS ApplyClockSettings() {
  const SetupVariable setup = TRY(ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid));
  const auto* failures = LocateProtocol<const BootFailureRecord>();
  const auto* generator = LocateProtocol<const ClockGeneratorProtocol>();
  const auto* lock = LocateProtocol<const SmbusLockProtocol>();
  if (failures == nullptr || generator == nullptr || lock == nullptr) return EFI_NOT_FOUND;
  const ClockServices clock = {*generator, *lock, failures->FailedRecently == 1};
  const WantedClock wanted = WantedFrom(setup);

  uint32_t hertz = wanted.Hertz;
  uint32_t frequencyWord = 0;
  if (auto first = ReadChannel(clock, 1, hertz, frequencyWord)) {
    const bool differs =
        first->FrequencyWord != frequencyWord || first->SpreadCode != wanted.Spread[0] || first->Band != wanted.Band;
    if (differs || clock.Rewrite) {
      first->FrequencyWord = frequencyWord;
      first->SpreadCode = wanted.Spread[0];
      first->Band = wanted.Band;
      WriteChannel(clock, 1, *first);
    }
  }
  if (auto second = ReadChannel(clock, 2, hertz, frequencyWord)) {
    if (second->SpreadCode != wanted.Spread[1] || clock.Rewrite) {
      second->SpreadCode = wanted.Spread[1];
      WriteChannel(clock, 2, *second);
    }
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
