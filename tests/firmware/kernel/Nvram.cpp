/*
 * Keeps the variable store and the real-time clock behind the runtime services, and lets a test
 * reach the same state directly. Calls to SetVariable are checked, logged in Writes and then
 * stored through Set, whereas a test's own Set and Remove skip the checks and the log. Variables
 * live in one vector whose order is the order of enumeration. The clock is a base in seconds plus
 * the virtual time since power-on, so PowerOn and PowerOff must come in pairs for it to run on
 * correctly.
 */
#include "tests/firmware/kernel/Nvram.h"

#include <algorithm>
#include <ctime>

#include "tests/firmware/kernel/Events.h"
#include "tests/firmware/kernel/Runner.h"

namespace foyer::test {
namespace {

constexpr uint32_t AccessAttributes = EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS;
constexpr uint64_t StoreSize = 0x40000;
constexpr int16_t UnspecifiedTimeZone = 0x7FF;

EFI_TIME ToTime(time_t seconds) {
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  // The tm fields count years from 1900 and months from 0: 124 and 5 become June 2024.
  return {.Year = static_cast<uint16_t>(parts.tm_year + 1900),
          .Month = static_cast<uint8_t>(parts.tm_mon + 1),
          .Day = static_cast<uint8_t>(parts.tm_mday),
          .Hour = static_cast<uint8_t>(parts.tm_hour),
          .Minute = static_cast<uint8_t>(parts.tm_min),
          .Second = static_cast<uint8_t>(parts.tm_sec),
          .TimeZone = UnspecifiedTimeZone};
}

time_t ToSeconds(const EFI_TIME& time) {
  std::tm parts{.tm_sec = time.Second,
                .tm_min = time.Minute,
                .tm_hour = time.Hour,
                .tm_mday = time.Day,
                .tm_mon = time.Month - 1,
                .tm_year = time.Year - 1900};
  // Reads the fields as UTC; the time zone and the nanoseconds play no part.
  return timegm(&parts);
}

/// A field that is out of range spills into the next one on the way there and back.
bool IsValid(const EFI_TIME& time) {
  const EFI_TIME normal = ToTime(ToSeconds(time));
  // Compares year to second. 30 February 2024 comes back as 1 March and is refused.
  return time.Year >= 1998 && time.Year <= 2099 && std::memcmp(&normal, &time, offsetof(EFI_TIME, Pad1)) == 0;
}

}  // namespace

void Nvram::PowerOn(EFI_RUNTIME_SERVICES& services) {
  // The variables stay, because what survived PowerOff is what the machine now boots with.
  Writes.clear();
  powered_ = true;
  services.GetVariable = Service<&Nvram::GetVariable>;
  services.GetNextVariableName = Service<&Nvram::GetNextVariableName>;
  services.SetVariable = Service<&Nvram::SetVariable>;
  services.QueryVariableInfo = Service<&Nvram::QueryVariableInfo>;
  services.GetTime = Service<&Nvram::GetTime>;
  services.SetTime = Service<&Nvram::SetTime>;
  services.GetWakeupTime = Service<&Nvram::GetWakeupTime>;
  services.SetWakeupTime = Service<&Nvram::SetWakeupTime>;
}

void Nvram::PowerOff() {
  // Must come before powered_ is cleared, after which the elapsed time counts as 0. A base of 1000
  // and 90 seconds of running give 1090, where the clock then stands until the next power-on.
  clockAtPowerOn_ += SecondsSincePowerOn();
  powered_ = false;
  std::erase_if(variables_,
                [](const StoredVariable& variable) { return !(variable.Attributes & EFI_VARIABLE_NON_VOLATILE); });
}

// The pointer leads into variables_ and is good until the next Set or Remove.
const StoredVariable* Nvram::Find(std::u16string_view name, std::optional<EFI_GUID> vendor) const {
  for (const StoredVariable& variable : variables_) {
    if (variable.Name == name && (!vendor || variable.Vendor == *vendor)) return &variable;
  }
  return nullptr;
}

Bytes Nvram::Get(std::u16string_view name, std::optional<EFI_GUID> vendor) const {
  const StoredVariable* variable = Find(name, vendor);
  return variable != nullptr ? variable->Data : Bytes();
}

void Nvram::Remove(std::u16string_view name, std::optional<EFI_GUID> vendor) {
  if (const StoredVariable* variable = Find(name, vendor))
    variables_.erase(variables_.begin() + (variable - variables_.data()));
}

void Nvram::SetPlatformLanguage(std::string_view code) {
  Bytes data(code.begin(), code.end());
  data.push_back(0);
  Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, std::move(data));
}

void Nvram::Set(std::u16string_view name, const EFI_GUID& vendor, Bytes data, uint32_t attributes) {
  // As in a flash store, the new record goes behind all others, which is where an enumeration then finds it.
  StoredVariable variable{std::u16string(name), vendor, attributes, std::move(data)};
  // The new record already holds its own copies, so name and vendor may refer to the very record
  // that is removed here.
  Remove(variable.Name, variable.Vendor);
  // Empty data means deletion, so no variable is ever stored without data.
  if (!variable.Data.empty()) variables_.push_back(std::move(variable));
}

size_t Nvram::WritesTo(std::u16string_view name) const {
  return std::ranges::count(Writes, name, &StoredVariable::Name);
}

EFI_STATUS Nvram::GetVariable(const CHAR16* name, const EFI_GUID* vendor, uint32_t* attributes, UINTN* size,
                              void* data) {
  if (name == nullptr || vendor == nullptr || size == nullptr) return EFI_INVALID_PARAMETER;
  // A refusal comes before the lookup and so also covers variables that don't exist.
  if (!RefusedReads.empty() && RefusedReads.contains(name)) return RefusedReads[name];
  const StoredVariable* variable = Find(name, *vendor);
  if (variable == nullptr) return EFI_NOT_FOUND;
  if (attributes != nullptr) *attributes = variable->Attributes;
  return CopyOut(variable->Data, size, data);
}

EFI_STATUS Nvram::GetNextVariableName(UINTN* nameSize, CHAR16* name, EFI_GUID* vendor) {
  if (nameSize == nullptr || name == nullptr || vendor == nullptr) return EFI_INVALID_PARAMETER;
  // No position is kept between calls. It is found anew from the name passed in: after the second
  // of three variables next is 2, and after the third it is 3, which ends the enumeration. A
  // variable rewritten along the way moves to the end and turns up again.
  size_t next = 0;
  if (name[0] != 0) {
    const StoredVariable* last = Find(name, *vendor);
    if (last == nullptr) return EFI_INVALID_PARAMETER;
    next = last - variables_.data() + 1;
  }
  if (next == variables_.size()) return EFI_NOT_FOUND;
  const EFI_STATUS status = CopyOut(PackText(variables_[next].Name), nameSize, name);
  // Left alone on failure, so the caller can repeat the call with a larger buffer from the same
  // place.
  if (Succeeded(status)) *vendor = variables_[next].Vendor;
  return status;
}

EFI_STATUS Nvram::CheckWrite(std::u16string_view name, const StoredVariable* old, uint32_t attributes, size_t size) {
  if (attributes != 0 && !(attributes & EFI_VARIABLE_BOOTSERVICE_ACCESS)) return EFI_INVALID_PARAMETER;
  // An existing variable keeps its attributes; 0 passes because it asks for deletion.
  if (old != nullptr && attributes != 0 && attributes != old->Attributes) return EFI_INVALID_PARAMETER;
  // A size equal to the limit is accepted: 0x8400 bytes for a non-volatile variable by default,
  // 0x40000 for others.
  if (size > (attributes & EFI_VARIABLE_NON_VOLATILE ? LargestVariable : StoreSize)) return EFI_INVALID_PARAMETER;
  if (const auto refused = RefusedWrites.find(std::u16string(name)); refused != RefusedWrites.end())
    return refused->second;
  if (old == nullptr && size == 0) return EFI_NOT_FOUND;
  // Asked last, so that a write already refused for another reason doesn't use up a planned
  // failure.
  return WriteFailure.Strikes() ? EFI_DEVICE_ERROR : EFI_SUCCESS;
}

EFI_STATUS Nvram::SetVariable(const CHAR16* name, const EFI_GUID* vendor, uint32_t attributes, UINTN size,
                              const void* data) {
  if (name == nullptr || name[0] == 0 || vendor == nullptr || (size != 0 && data == nullptr))
    return EFI_INVALID_PARAMETER;
  // Without either access attribute the call is a deletion, whatever data came with it.
  if (!(attributes & AccessAttributes)) size = 0;
  if (const EFI_STATUS status = CheckWrite(name, Find(name, *vendor), attributes, size); Failed(status)) return status;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Logged after the checks, so refused writes leave no trace here.
  Writes.push_back({name, *vendor, attributes, Bytes(bytes, bytes + size)});
  Set(name, *vendor, Writes.back().Data, attributes);
  return EFI_SUCCESS;
}

EFI_STATUS Nvram::QueryVariableInfo(uint32_t, uint64_t* capacity, uint64_t* remaining, uint64_t* largest) {
  *capacity = *remaining = StoreSize;
  // Counts data and not names. Set takes records of any size, so the subtraction stops at 0
  // instead of wrapping around.
  for (const StoredVariable& variable : variables_) *remaining -= std::min(*remaining, variable.Data.size());
  *largest = LargestVariable;
  return EFI_SUCCESS;
}

int64_t Nvram::SecondsSincePowerOn() const { return powered_ ? static_cast<int64_t>(The<Events>().Now() / Second) : 0; }

EFI_TIME Nvram::Clock() const { return ToTime(clockAtPowerOn_ + SecondsSincePowerOn()); }

// Takes off the time already run, which Clock adds back: set 90 seconds after power-on, the base
// is 90 seconds before the given time.
void Nvram::SetClock(const EFI_TIME& time) { clockAtPowerOn_ = ToSeconds(time) - SecondsSincePowerOn(); }

EFI_STATUS Nvram::GetTime(EFI_TIME* time, void*) {
  // Reading the clock costs virtual time, so a loop that polls it makes progress: 10,000 reads
  // take one second.
  The<Events>().Pass(100 * Microsecond);
  *time = Clock();
  return EFI_SUCCESS;
}

EFI_STATUS Nvram::SetTime(const EFI_TIME* time) {
  if (time == nullptr || !IsValid(*time)) return EFI_INVALID_PARAMETER;
  SetClock(*time);
  return EFI_SUCCESS;
}

EFI_STATUS Nvram::GetWakeupTime(BOOLEAN* enabled, BOOLEAN* pending, EFI_TIME* time) {
  *enabled = alarmEnabled_;
  *pending = false;
  *time = alarm_;
  return EFI_SUCCESS;
}

EFI_STATUS Nvram::SetWakeupTime(BOOLEAN enable, const EFI_TIME* time) {
  if (enable && (time == nullptr || !IsValid(*time))) return EFI_INVALID_PARAMETER;
  alarmEnabled_ = enable;
  // Disabling keeps the last alarm time, which GetWakeupTime goes on reporting.
  if (enable) alarm_ = *time;
  return EFI_SUCCESS;
}

}  // namespace foyer::test
