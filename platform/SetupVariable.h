// The two settings records that the driver shares with the board: `Setup` and the browser's own `ORVVRBSetup`.
#pragma once

#include "platform/uefi/Base.h"

namespace foyer {

inline constexpr EFI_GUID SetupVariableGuid = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid;
inline constexpr EFI_GUID BrowserSettingsVariableGuid = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid;
/// The vendor of the board maker's variables.
inline constexpr EFI_GUID BoardVariableGuid = "8F132913-6907-4192-A227-6CBCD7A50E6C"_guid;

inline constexpr CHAR16 SetupVariableName[] = u"Setup";
inline constexpr CHAR16 BrowserSettingsVariableName[] = u"ORVVRBSetup";

enum class FanMode : uint8_t { Customize, Silent, Standard, Performance, FullSpeed };
enum class FanSource : uint8_t { Cpu, Motherboard };
enum class PasswordCheckMode : uint8_t { Never, Setup, Always };

/// Five temperatures in degrees Celsius and four duties in percent.
struct FanCurvePoints {
  uint8_t Temperatures[5];
  uint8_t Duties[4];
};

struct CpuFanSettings {
  FanMode Mode;
  FanCurvePoints Custom;
};

struct ChassisFanSettings {
  FanMode Mode;
  FanSource Source;
  FanCurvePoints Custom;
};

/// What the board finds out about its processor. Loading defaults copies these from the board's own record.
struct ProcessorFacts {
  uint8_t CoreCount;
  uint8_t HasHyperThreading;
  uint8_t TurboRatioLimits[3];
  uint8_t MaximumRatio;
  uint8_t MinimumRatio;
  uint8_t HasTurbo;
  uint8_t IsUnlocked;
  uint8_t HasVirtualization;
  uint8_t HasGraphics;
  uint8_t MaximumCacheRatio;
};
static_assert(sizeof(ProcessorFacts) == 12 && offsetof(ProcessorFacts, TurboRatioLimits) == 2 &&
              offsetof(ProcessorFacts, MaximumRatio) == 5 && offsetof(ProcessorFacts, MinimumRatio) == 6 &&
              offsetof(ProcessorFacts, HasTurbo) == 7 && offsetof(ProcessorFacts, IsUnlocked) == 8 &&
              offsetof(ProcessorFacts, HasVirtualization) == 9 && offsetof(ProcessorFacts, HasGraphics) == 10 &&
              offsetof(ProcessorFacts, MaximumCacheRatio) == 11);

/// The `Setup` variable. The driver relies on the fields whose offsets are asserted below; the others are the reference
/// board's own options, and a new one takes its bytes from a `Spare` array.
struct [[gnu::packed]] SetupVariable {
  uint8_t NumLock;
  uint8_t FastBoot;
  uint8_t BootBeep;
  uint8_t Spare0[2];
  uint8_t NetworkBoot;
  uint8_t RtcAlarm;
  uint8_t RtcAlarmDay;
  uint8_t RtcAlarmHour;
  uint8_t RtcAlarmMinute;
  uint8_t RtcAlarmSecond;
  uint8_t WakeOnLan;
  uint8_t WakeOnKeyboard;
  uint8_t AfterPowerLoss;
  uint8_t SuspendToRam;
  uint8_t CaseOpenWarning;
  uint8_t OverheatProtection;
  uint8_t OverheatLimit;

  CpuFanSettings CpuFan;
  ChassisFanSettings ChassisFans[3];

  uint8_t HyperThreading;
  uint8_t ActiveCores;
  uint8_t Virtualization;
  uint8_t CpuSleepStates;
  uint8_t OnboardLan;
  uint8_t OnboardAudio;
  uint8_t PrimaryDisplay;
  uint8_t SataController;
  uint8_t SataSmart;
  uint8_t SataHotPlug;
  uint8_t DiskSpinUpDelay;
  uint8_t DisplayOrder[3];
  uint16_t DebugPort;
  int8_t TemperatureOffset;
  /// 1 takes a port of the chipset's SATA controller out of service at power-on.
  uint8_t SataPortOff[6];
  uint8_t Spare1[34];

  ProcessorFacts Processor;
  uint8_t Spare2[12];

  // Memory timings, in clocks; 0 is "Auto".
  uint8_t DramFrequency;
  uint8_t DramReferenceClock;
  uint8_t DramTcl;
  uint8_t DramTrcd;
  uint8_t DramTrp;
  uint8_t DramTras;
  uint8_t DramCommandRate;
  uint16_t DramTrfc;
  uint8_t DramTrrd;
  uint8_t DramTwtr;
  uint8_t DramTwr;
  uint8_t DramTcwl;
  uint8_t DramTcke;
  uint8_t DramTfaw;
  uint8_t DramTccd;
  uint8_t DramTxp;
  uint16_t DramTrefi;
  uint8_t DramTrrdLong;
  uint8_t DramTwtrLong;
  uint8_t DramTrtp;
  uint8_t DramTurnarounds[10];
  uint8_t DramPowerDown;
  uint8_t Spare3[4];

  uint16_t CpuPowerLimit;
  uint8_t CpuTurbo;
  uint8_t Spare4[4];
  uint16_t CpuCurrentLimit;
  uint8_t IommuSupport;
  uint8_t IntegratedGraphics;
  uint8_t Spare5[2];
  uint8_t SharedGraphicsMemory;
  uint8_t Spare6[4];
  uint16_t CpuBurstPowerLimit;
  uint8_t CpuRatio;
  uint8_t SataMode;
  uint8_t Spare7[18];
  uint8_t CacheRatio;
  uint8_t GraphicsRatio;
  uint8_t Spare8[4];
  uint8_t LoadLineCalibration;
  uint8_t ManagementEngine;
  uint8_t DeepSleep;
  uint8_t MemoryProfile;
  uint8_t Spare9[10];

  uint8_t NamedBootPopup;
  uint8_t NamedBootCountdown;  ///< 1 counts down; anything else waits for the user.
  uint8_t NamedBootSeconds;
  uint8_t Spare10[3];
  PasswordCheckMode PasswordCheck;
  uint8_t StartPage;

  uint16_t DramVoltage;
  uint8_t CpuVoltageMode;
  uint8_t Spare11[4];
  uint16_t CpuVoltage;
  uint16_t CpuVoltageOffset;
  uint16_t CacheVoltage;
  uint16_t SystemAgentVoltage;
  uint16_t ChipsetVoltage;
  uint16_t BaseClock;  ///< In units of 100 kHz; 0 is the stock frequency.
  uint8_t ClockSpread[2];
  uint8_t ClockBand;  ///< 4 chooses the band from the frequency.

  uint8_t UsbCompatibility[4];
  uint8_t Spare12[5];

  uint8_t ThunderboltSupport;
  uint8_t Spare13[1];
  uint8_t ThunderboltWake;
  uint8_t ThunderboltPort;
  uint8_t Spare14[9];
  uint8_t ThunderboltSecurityLevel;
  uint8_t Spare15[15];
};
static_assert(sizeof(SetupVariable) == 307);

#define FOYER_SETUP_FIELD_AT(field, offset) static_assert(offsetof(SetupVariable, field) == (offset))
FOYER_SETUP_FIELD_AT(CpuFan, 18);
FOYER_SETUP_FIELD_AT(ChassisFans, 28);
FOYER_SETUP_FIELD_AT(Processor, 118);
FOYER_SETUP_FIELD_AT(DramFrequency, 142);
FOYER_SETUP_FIELD_AT(DramTcl, 144);
FOYER_SETUP_FIELD_AT(DramTrfc, 149);
FOYER_SETUP_FIELD_AT(DramTfaw, 156);
FOYER_SETUP_FIELD_AT(DramTrefi, 159);
FOYER_SETUP_FIELD_AT(DramTrtp, 163);
FOYER_SETUP_FIELD_AT(DramPowerDown, 174);
FOYER_SETUP_FIELD_AT(CpuPowerLimit, 179);
FOYER_SETUP_FIELD_AT(CpuTurbo, 181);
FOYER_SETUP_FIELD_AT(CpuCurrentLimit, 186);
FOYER_SETUP_FIELD_AT(IommuSupport, 188);
FOYER_SETUP_FIELD_AT(IntegratedGraphics, 189);
FOYER_SETUP_FIELD_AT(SharedGraphicsMemory, 192);
FOYER_SETUP_FIELD_AT(CpuBurstPowerLimit, 197);
FOYER_SETUP_FIELD_AT(CpuRatio, 199);
FOYER_SETUP_FIELD_AT(SataMode, 200);
FOYER_SETUP_FIELD_AT(CacheRatio, 219);
FOYER_SETUP_FIELD_AT(GraphicsRatio, 220);
FOYER_SETUP_FIELD_AT(LoadLineCalibration, 225);
FOYER_SETUP_FIELD_AT(ManagementEngine, 226);
FOYER_SETUP_FIELD_AT(DeepSleep, 227);
FOYER_SETUP_FIELD_AT(MemoryProfile, 228);
FOYER_SETUP_FIELD_AT(NamedBootPopup, 239);
FOYER_SETUP_FIELD_AT(PasswordCheck, 245);
FOYER_SETUP_FIELD_AT(StartPage, 246);
FOYER_SETUP_FIELD_AT(DramVoltage, 247);
FOYER_SETUP_FIELD_AT(CpuVoltageMode, 249);
FOYER_SETUP_FIELD_AT(CpuVoltage, 254);
FOYER_SETUP_FIELD_AT(BaseClock, 264);
FOYER_SETUP_FIELD_AT(ClockSpread, 266);
FOYER_SETUP_FIELD_AT(ClockBand, 268);
FOYER_SETUP_FIELD_AT(UsbCompatibility, 269);
FOYER_SETUP_FIELD_AT(ThunderboltSupport, 278);
FOYER_SETUP_FIELD_AT(ThunderboltWake, 280);
FOYER_SETUP_FIELD_AT(ThunderboltPort, 281);
FOYER_SETUP_FIELD_AT(ThunderboltSecurityLevel, 291);
#undef FOYER_SETUP_FIELD_AT

/// Eight encoded UCS-2 characters; all zero when the password is not set.
struct PasswordField {
  uint8_t Bytes[16];

  friend constexpr bool operator==(const PasswordField&, const PasswordField&) = default;
};

/// The `ORVVRBSetup` variable.
struct BrowserSettings {
  PasswordField UserPassword;
  PasswordField AdminPassword;
  uint8_t QuietBoot;
};
static_assert(sizeof(BrowserSettings) == 33);

inline constexpr size_t BrowserPasswordsSize = offsetof(BrowserSettings, QuietBoot);

}  // namespace foyer
