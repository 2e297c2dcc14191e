// The Security tab: setup's two passwords, and those of the disks.
#include "platform/protocols/HddSecurity.h"
#include "reference/forms/BoardForms.h"

namespace foyer::reference {
namespace {

void AddStatus(const Block& in, const Text& prompt, const Expression& holds, const Text& yes, const Text& no) {
  in.SuppressIf(!holds).Info(prompt, yes);
  in.SuppressIf(holds).Info(prompt, no);
}

Expression IsSet(BoardForms& board, const Field& password) {
  constexpr size_t Half = sizeof(uint64_t);
  const auto half = [&](size_t n) {
    return board.Hidden({password.Store, uint16_t(password.Offset + n * Half), Half});
  };
  const Item first = half(0);
  return first != 0 || half(1) != 0;
}

void AddSetupPasswords(BoardForms& board, const Page& page) {
  const VarStore settings = board.Store(FixedVariable::BrowserSettings);
  const Field admin = FIELD_OF(settings, BrowserSettings, AdminPassword);
  const Field user = FIELD_OF(settings, BrowserSettings, UserPassword);

  AddStatus(page, "Administrator Password Status", IsSet(board, admin), "Installed", "Not Installed");
  AddStatus(page, "User Password Status", IsSet(board, user), "Installed", "Not Installed");
  board.AdminOnly(page)
      .Password("Administrator Password", admin)
      .Length(1, 8)
      .Help("Up to 8 characters. Gives access to every setting. Leave it empty to remove it.");
  page.Password("User Password", user)
      .Length(1, 8)
      .Help("Up to 8 characters. Allows booting, but not changing settings. Leave it empty to remove it.");
  page.OneOf("Password Check", SETUP(PasswordCheck))
      .Options({"Setup", "Always"}, PasswordCheckMode::Setup)
      .Default(PasswordCheckMode::Setup)
      .Access(ControlAccess::HiddenFromUser)
      .Help("Whether the password is asked for only to enter setup, or at every start.");
}

void AddDiskPasswords(BoardForms& board, const Block& in) {
  const VarStore state = board.Store(FixedVariable::HddSecurityState);
  const auto is = [&](const Field& flag) { return board.Hidden(flag) != 0; };
  const Expression frozen = is(FIELD_OF(state, HddSecurityState, Frozen));

  const Page page = board.NewPage("Disk Security");
  board.Template(in, FixedVariable::HddSecurityState)
      .Goto("", page.Id)
      .Help(WithIcon(Picture::MenuIconKey1024, "Protects this disk with a password."));

  AddStatus(page, "Security Supported", is(FIELD_OF(state, HddSecurityState, Supported)), "Yes", "No");
  AddStatus(page, "Security Enabled", is(FIELD_OF(state, HddSecurityState, Enabled)), "Yes", "No");
  AddStatus(page, "Locked", is(FIELD_OF(state, HddSecurityState, Locked)), "Yes", "No");
  AddStatus(page, "Frozen", frozen, "Yes", "No");
  AddStatus(page, "User Password Status", is(FIELD_OF(state, HddSecurityState, UserPasswordSet)), "Installed",
            "Not Installed");
  AddStatus(page, "Master Password Status", is(FIELD_OF(state, HddSecurityState, MasterPasswordSet)), "Installed",
            "Not Installed");
  const Block changeable = page.GrayOutIf(frozen);
  changeable.Password("Disk User Password", FIELD_OF(state, IdeSecDev, UserPassword))
      .Length(1, 32)
      .Help("Takes effect at once. Without it, the data on the disk cannot be read.");
  changeable.Password("Disk Master Password", FIELD_OF(state, IdeSecDev, MasterPassword))
      .Length(1, 32)
      .Help("Takes effect at once. Unlocks the disk if the user password is lost.");
}

}  // namespace

void AddSecurityPages(BoardForms& board) {
  AddSetupPasswords(board, board.Security);
  Heading(board.Security, "Disk Security");
  AddDiskPasswords(board, board.AdminOnly(board.Security));
}

}  // namespace foyer::reference
