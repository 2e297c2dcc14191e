// Variables and the real-time clock. A test reads and writes them here whether or not the machine has power.
#pragma once

#include <map>

#include "tests/firmware/Common.h"

namespace foyer::test {

struct StoredVariable {
  std::u16string Name;
  EFI_GUID Vendor;
  uint32_t Attributes;
  Bytes Data;
};

class Nvram {
 public:
  static constexpr uint32_t Persistent =
      EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;

  /// Writes and deletions fail with EFI_DEVICE_ERROR.
  Fault WriteFailure;
  /// Writing, or reading, a variable of this name fails with this status.
  std::map<std::u16string, EFI_STATUS> RefusedWrites, RefusedReads;
  /// Every SetVariable since power-on that succeeded. A deletion has no data.
  std::vector<StoredVariable> Writes;
  /// What the reference machine's store takes in one non-volatile variable.
  size_t LargestVariable = 0x8400;

  // Without a vendor, these take the first variable of that name.
  const StoredVariable* Find(std::u16string_view name, std::optional<EFI_GUID> vendor = {}) const;
  bool Has(std::u16string_view name, std::optional<EFI_GUID> vendor = {}) const {
    return Find(name, vendor) != nullptr;
  }
  /// Empty when there is no such variable.
  Bytes Get(std::u16string_view name, std::optional<EFI_GUID> vendor = {}) const;
  template <typename T>
  T As(std::u16string_view name, std::optional<EFI_GUID> vendor = {}) const {
    return Unpack<T>(Get(name, vendor));
  }
  void Remove(std::u16string_view name, std::optional<EFI_GUID> vendor = {});

  void Set(std::u16string_view name, const EFI_GUID& vendor, Bytes data, uint32_t attributes = Persistent);
  /// `PlatformLang`, as the firmware stores it: the code with its terminating zero.
  void SetPlatformLanguage(std::string_view code);
  const std::vector<StoredVariable>& All() const { return variables_; }
  size_t WritesTo(std::u16string_view name) const;

  /// The clock runs with virtual time. A new machine's shows 15 June 2024, 12:30:00.
  EFI_TIME Clock() const;
  void SetClock(const EFI_TIME& time);

  // For the other parts of the firmware.
  void PowerOn(EFI_RUNTIME_SERVICES& services);
  void PowerOff();
  EFI_STATUS SetVariable(const CHAR16* name, const EFI_GUID* vendor, uint32_t attributes, UINTN size, const void* data);

 private:
  int64_t SecondsSincePowerOn() const;
  EFI_STATUS CheckWrite(std::u16string_view name, const StoredVariable* old, uint32_t attributes, size_t size);
  EFI_STATUS GetVariable(const CHAR16* name, const EFI_GUID* vendor, uint32_t* attributes, UINTN* size, void* data);
  EFI_STATUS GetNextVariableName(UINTN* nameSize, CHAR16* name, EFI_GUID* vendor);
  EFI_STATUS QueryVariableInfo(uint32_t, uint64_t* capacity, uint64_t* remaining, uint64_t* largest);
  EFI_STATUS GetTime(EFI_TIME* time, void* capabilities);
  EFI_STATUS SetTime(const EFI_TIME* time);
  EFI_STATUS GetWakeupTime(BOOLEAN* enabled, BOOLEAN* pending, EFI_TIME* time);
  EFI_STATUS SetWakeupTime(BOOLEAN enable, const EFI_TIME* time);

  std::vector<StoredVariable> variables_;
  int64_t clockAtPowerOn_ = 1718454600;
  bool powered_ = false;
  bool alarmEnabled_ = false;
  EFI_TIME alarm_{};
};

}  // namespace foyer::test
