// The board's status record, with what it asks of the passwords, over whatever the settings and their copy hold.
#include "board/hooks/PowerOn.h"
#include "browser/data/Caches.h"
#include "core/lib/ByteReader.h"
#include "platform/SetupVariable.h"
#include "tests/fuzz/Target.h"
#include "tests/fuzz/targets/RunningDriver.h"

namespace foyer::test {
namespace {

constexpr char16_t BackupName[] = u"ORVVRBSetupBackup";

bool Asks(const BoardStatusRecord& status, BoardStatusFlag flag) {
  return (status.Flags & static_cast<uint16_t>(flag)) != 0;
}

/// The passwords of a record as the driver reads it, or none when there is no record. A longer record, left by another
/// build, begins with them too.
std::optional<Bytes> PasswordsOf(const Bytes& record) {
  if (record.empty()) return std::nullopt;
  Bytes passwords(BrowserPasswordsSize);
  std::copy_n(record.begin(), std::min(record.size(), passwords.size()), passwords.begin());
  return passwords;
}

/// No bytes: no variable.
void Put(Nvram& nvram, std::u16string_view name, ByteSpan bytes) {
  nvram.Remove(name, BrowserSettingsVariableGuid);
  if (!bytes.empty()) nvram.Set(name, BrowserSettingsVariableGuid, {bytes.begin(), bytes.end()});
}

/// The board's record, a byte that says whether setup has its copies, the size of the stored settings, the settings,
/// and the backup of the passwords.
FUZZ_TARGET(BoardStatus, input) {
  Machine& pc = RunningDriver();
  ByteReader in(input);
  const BoardStatusRecord status = in.Read<BoardStatusRecord>().ValueOr(BoardStatusRecord{});
  const bool setupsCopies = (in.Read<uint8_t>().ValueOr() & 1) != 0;
  const size_t storedSize = in.Read<uint8_t>().ValueOr();
  const ByteSpan stored = in.Take(std::min(storedSize, in.Rest().size())).ValueOr();
  const ByteSpan backup = in.Rest();
  Put(pc.Nvram, BrowserSettingsVariableName, stored);
  Put(pc.Nvram, BackupName, backup);
  const bool hadSetup = pc.Nvram.Has(SetupVariableName, SetupVariableGuid);
  if (setupsCopies) static_cast<void>(LoadVariableCache());

  const auto storedBefore = PasswordsOf({stored.begin(), stored.end()});
  const auto backupBefore = PasswordsOf({backup.begin(), backup.end()});
  FollowBoardStatus(status);
  const auto storedAfter = PasswordsOf(pc.Nvram.Get(BrowserSettingsVariableName, BrowserSettingsVariableGuid));
  const auto backupAfter = PasswordsOf(pc.Nvram.Get(BackupName, BrowserSettingsVariableGuid));
  FreeVariableCaches();

  const bool hasSetup = pc.Nvram.Has(SetupVariableName, SetupVariableGuid);
  if (Asks(status, BoardStatusFlag::LoadDefaults) ? hasSetup : hadSetup && !hasSetup) {
    Complain("the settings are not what the board asked for");
  }
  const Bytes none(BrowserPasswordsSize);
  if (Asks(status, BoardStatusFlag::ClearPasswords)) {
    if (!storedBefore) return;
    if (storedAfter && storedAfter != none) Complain("the passwords were not cleared");
    if (backupAfter != storedBefore) Complain("the cleared passwords have no copy");
  } else if (backupBefore) {
    if (storedAfter != backupBefore) Complain("the passwords did not come back");
    if (backupAfter) Complain("the copy of the passwords stayed");
  } else if (storedAfter != storedBefore) {
    Complain("the passwords changed while the board asked for nothing");
  }
}

}  // namespace
}  // namespace foyer::test
