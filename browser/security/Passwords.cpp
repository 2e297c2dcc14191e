#include "browser/security/Passwords.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "browser/forms/Question.h"
#include "core/HookTable.h"
#include "core/lib/ByteReader.h"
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
  if (level == AccessLevel::Undecided) return;
  const uint8_t isUser = level == AccessLevel::User;
  WriteVariable(u"SystemAccess", SystemAccessGuid, VolatileBoot, BytesOf(isUser));
}

Result<Buffer> ReadPasswordRecord() {
  const ByteSpan cached = gValueCache.Entry(FixedVariable::BrowserSettings);
  if (cached.size() == sizeof(BrowserSettings)) return Buffer::Copy(cached);
  return ReadVariableByIndex(FixedVariable::BrowserSettings);
}

InstalledPasswords GetPasswordInstalledState() {
  const auto record = ReadPasswordRecord();
  // Running out of memory must not open the door.
  if (!record) return {.User = true, .Administrator = true};
  if (record->size() != sizeof(BrowserSettings)) return {};
  const BrowserSettings settings = *ReadAt<BrowserSettings>(*record);
  return {HoldsAnything(settings.UserPassword.Bytes), HoldsAnything(settings.AdminPassword.Bytes)};
}

Result<Buffer> EncodePassword(std::u16string_view password, size_t size) {
  Buffer field = TRY(Buffer::WithSize(size));
  if (password.empty()) return field;
  CopyBytes(field, ContentBytes(password));
  CallEncodePasswordHook({reinterpret_cast<char16_t*>(field.data()), size / sizeof(char16_t)});
  return field;
}

void EncodePasswordDefault(std::span<char16_t> password) {
  for (size_t i = 0; i < password.size(); ++i) {
    password[i] = static_cast<char16_t>(ToUpper(password[i]) ^ ((i + 1) * gBoardSettings.PasswordMultiplier));
  }
}

bool IsPasswordSet(const ControlRecord& control) {
  const QuestionField field = GetQuestionField(control);
  const ByteSpan variable = gValueCache.Entry(field.Variable);
  const ByteSpan rest = variable.subspan(std::min<size_t>(field.Offset, variable.size()));
  return HoldsAnything(rest.first(std::min<size_t>(field.Width, rest.size())));
}

bool HasFullAccess() { return gAccessLevel == AccessLevel::Administrator || !GetPasswordInstalledState().Any(); }

void ApplyPasswordAccessHook() { gLoadDefaultsKeyAllowed = HasFullAccess(); }

bool IsLoadDefaultsKeyAllowed() { return gLoadDefaultsKeyAllowed; }

}  // namespace foyer
