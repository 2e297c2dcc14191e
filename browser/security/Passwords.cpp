#include "browser/security/Passwords.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "browser/forms/Question.h"
#include "core/HookTable.h"
#include "core/lib/ByteReader.h"
#include "core/lib/PasswordCode.h"
#include "core/lib/Variable.h"
#include "platform/BoardSettings.h"
#include "platform/SetupVariable.h"

namespace foyer {
namespace {

constinit bool gLoadDefaultsKeyAllowed = true;

bool HoldsAnything(ByteSpan field) {
  return std::ranges::any_of(field, [](uint8_t byte) { return byte != 0; });
}

}  // namespace

constinit AccessLevel gAccessLevel = AccessLevel::Undecided;

void SetSystemAccess(AccessLevel level) {
  gAccessLevel = level;
  if (const auto value = SystemAccessValue()) {
    WriteVariable(SystemAccessName, SystemAccessGuid, VolatileBoot, BytesOf(*value));
  }
}

std::optional<uint8_t> SystemAccessValue() {
  if (gAccessLevel == AccessLevel::Undecided) return {};
  return gAccessLevel == AccessLevel::User ? 1 : 0;
}

Result<Buffer> ReadPasswordRecord() {
  const ByteSpan cached = gValueCache.Entry(FixedVariable::BrowserSettings);
  if (cached.size() >= sizeof(BrowserSettings)) return Buffer::Copy(cached);
  Result<Buffer> stored = ReadVariableOrStatus(FixedVariable::BrowserSettings);
  // Only a record that is not there holds no password; one that could not be read may hold one.
  if (stored.Status() == EFI_NOT_FOUND) return Buffer();
  return stored;
}

Result<BrowserSettings> ReadPasswords() {
  const Buffer record = TRY(ReadPasswordRecord());
  // A longer record, left by another build or a tool, still begins with the passwords; a shorter one holds none.
  return ReadAt<BrowserSettings>(record).ValueOr();
}

InstalledPasswords InstalledIn(const BrowserSettings& settings) {
  return {HoldsAnything(settings.UserPassword.Bytes), HoldsAnything(settings.AdminPassword.Bytes)};
}

InstalledPasswords GetPasswordInstalledState() {
  const auto settings = ReadPasswords();
  // Running out of memory must not open the door.
  if (!settings) return {.User = true, .Administrator = true};
  return InstalledIn(*settings);
}

Result<Buffer> EncodePassword(std::u16string_view password, size_t size) {
  Buffer field = TRY(Buffer::WithSize(size));
  if (password.empty()) return field;
  CopyBytes(field, ContentBytes(password));
  CallEncodePasswordHook({reinterpret_cast<char16_t*>(field.data()), size / sizeof(char16_t)});
  return field;
}

void EncodePasswordDefault(std::span<char16_t> password) {
  EncodePasswordField(password, gBoardSettings.PasswordMultiplier);
}

bool IsPasswordSet(const ControlRecord& control) {
  const QuestionField field = GetQuestionField(control);
  const ByteSpan variable = gValueCache.Entry(field.Variable);
  const ByteSpan rest = variable.subspan(std::min<size_t>(field.Offset, variable.size()));
  return HoldsAnything(rest.first(std::min<size_t>(field.Width, rest.size())));
}

bool HasFullAccess() { return gAccessLevel == AccessLevel::Administrator || !GetPasswordInstalledState().Any(); }

// The setup prompt has decided the level by now, so only F9 is left to settle.
void ApplyPasswordAccessHook() { gLoadDefaultsKeyAllowed = HasFullAccess(); }

bool IsLoadDefaultsKeyAllowed() { return gLoadDefaultsKeyAllowed; }

}  // namespace foyer
