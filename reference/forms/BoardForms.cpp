#include "reference/forms/BoardForms.h"

namespace foyer::reference {
namespace {

Text Escaped(char command, unsigned number, const Text& prompt) {
  return Prefixed(std::string("\x1B{") + command + std::to_string(number) + '#', prompt);
}

}  // namespace

BoardForms::BoardForms()
    : Set(SetupFormSetGuid, "Setup", "The settings of this board."),
      Entry(FixedPage(SetupForm::Entry, "Setup")),
      SystemInformation(FixedPage(SetupForm::Entry + 1, "System Information")),
      Main(FixedPage(SetupForm::Main, "Main")),
      Favorites(FixedPage(SetupForm::Favorites, "My Favorite")),
      Tuning(FixedPage(SetupForm::Tuning, "Tuning")),
      Advanced(FixedPage(SetupForm::Advanced, "Advanced")),
      Tools(FixedPage(SetupForm::Tools, "Tools")),
      Monitor(FixedPage(SetupForm::Monitor, "Monitor")),
      Security(FixedPage(SetupForm::Security, "Security")),
      Boot(FixedPage(SetupForm::Boot, "Boot")),
      Exit(FixedPage(SetupForm::Exit, "Exit")) {
  Set.Class(SetupFormSetClass);
  Set.DefaultStore(EFI_HII_DEFAULT_CLASS_STANDARD, "Standard");
  Set.DefaultStore(EFI_HII_DEFAULT_CLASS_MANUFACTURING, "Fail-Safe");
  DeclareVariables();
  access_ = Hidden(Store(FixedVariable::SystemAccess).At(0, 1));

  // Foyer shows these as tabs. Any other browser reaches them from the first form.
  Entry.Goto("Main", Main.Id);
  Entry.Goto("Tuning", Tuning.Id);
  Entry.Goto("Advanced", Advanced.Id);
  Entry.Goto("Tools", Tools.Id);
  Entry.Goto("Monitor", Monitor.Id);
  Entry.Goto("Security", Security.Id);
  Entry.Goto("Boot", Boot.Id);
  Entry.Goto("Exit", Exit.Id);
  Favorites.Subtitle("My Favorite");
}

Page BoardForms::FixedPage(EFI_FORM_ID id, const Text& title) { return {Set.Form(id, title), id}; }

Page BoardForms::NewPage(const Text& title) { return FixedPage(nextFormId_++, title); }

Page BoardForms::SubPage(const Block& from, const Text& title, const Text& help, const EFI_GUID& icon) {
  const Page page = NewPage(title);
  from.Goto(title, page.Id).Help(WithIcon(icon, help));
  return page;
}

Item BoardForms::Hidden(const Field& field) const { return Entry.SuppressIf(true).Numeric("", field); }

Block BoardForms::AdminOnly(const Block& in) const { return in.GrayOutIf(*access_ == 1); }

Item BoardForms::FirstWord(uint32_t variable) {
  if (!firstWords_.contains(variable)) firstWords_.emplace(variable, Hidden(Store(variable).At(0, sizeof(uint16_t))));
  return firstWords_.at(variable);
}

Block BoardForms::Marked(const Block& in, uint32_t variable, Number code) {
  return in.SuppressIf(FirstWord(variable) == code.Value);
}

void BoardForms::Priorities(const Block& in, uint32_t countVariable, uint32_t orderVariable, const Text& prompt,
                            const Text& help) {
  const Field position = Store(orderVariable).At(0, sizeof(uint16_t));
  Template(in, countVariable).OneOf(prompt, position).Option("Disabled", 0).Help(help);
}

Text WithIcon(const EFI_GUID& icon, const Text& help) {
  char prefix[48];
  const uint8_t* tail = icon.Data4;
  std::snprintf(prefix, sizeof(prefix), "KLMGUID:%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X ", icon.Data1,
                icon.Data2, icon.Data3, tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
  return Prefixed(prefix, help);
}

void Heading(const Block& in, const Text& title) {
  in.Subtitle(" ");
  in.Subtitle(title);
}

Item Switch(const Block& in, const Text& prompt, const Field& field, bool byDefault) {
  return in.OneOf(prompt, field).Options({"Disabled", "Enabled"}).Default(byDefault);
}

Item AutoNumber(const Block& in, const Text& prompt, const Field& field, Number maximum, Number step) {
  return in.Numeric(Escaped('a', 1, prompt), field).Range(0, maximum, step).Default(0);
}

Text FixedPoint(unsigned digits, const Text& prompt) { return Escaped('f', digits, prompt); }

Text WarnFrom(unsigned value, const Text& prompt) { return Escaped('w', value, prompt); }

}  // namespace foyer::reference
