// Other drivers' forms, the expressions in them, and the configuration strings that they answer with.
#include "browser/data/Defaults.h"
#include "browser/forms/Callbacks.h"
#include "browser/forms/Conditions.h"
#include "browser/forms/ConfigRouting.h"
#include "browser/forms/ControlDefaults.h"
#include "browser/forms/FormSets.h"
#include "browser/forms/PageLookup.h"
#include "browser/forms/PageValues.h"
#include "browser/ifr/FormPackage.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"
#include "tests/support/FormDriver.h"
#include "tests/support/FormEngine.h"

namespace foyer::test {
namespace {

/// One driver on a machine of its own, with some texts and a store of each kind for the input to refer to.
struct Bench {
  // The member initialisers have run by now, so the driver and its form set already exist when the
  // firmware and the form engine start. The board is static, so one instance serves every bench.
  Bench() {
    static const BareBoard board;
    Pc.StartFirmware();
    StartFormEngine(board);
    Driver.OnCallback = [](auto&) { return EFI_SUCCESS; };
    for (const char* text : {"0x1F", "true", "a,b,c", ",", "*"}) Set.Token(text);
  }

  // Call this once the target has added its forms to `Set`: publishing comes first, then parsing,
  // and the defaults and variables are loaded for the pages that parsing made.
  void Prepare() {
    Driver.Publish(Set);
    ParseAllFormSets();
    LoadDefaults();
    LoadVariableCache(&gStandardDefaultsCache);
  }

  // The order of the members matters: the machine is built first and destroyed last, and `Set`
  // must come before the two stores that it makes.
  Machine Pc;
  FormDriver Driver;
  tools::FormSet Set{TestVendor, "Title"};
  tools::VarStore Data = Set.BufferStore("Data", TestVendor, 64);
  tools::VarStore Names = Set.NameValueStore(TestVendor);
};

void UseControl(const ControlRecord& control) {
  CheckControlCondition(control);
  (void)GetOptionList(control);
  GetQuestionMaximum(control.Opcode);
  GetSuppressIfValue(control);
  SyncControlValue(control);
  SnapshotControlValue(&control);
  InvokeControlCallback(control, EFI_BROWSER_ACTION_CHANGED);
  // Cloning works on a copy, which leaves the page's own record as it was. The clone's result
  // lives to the end of the `if`, so the condition is checked while it is still held.
  ControlRecord copy = control;
  if (const auto opcodes = CloneControlOpcodes(copy)) CheckControlCondition(copy);
}

void UseAllPages() {
  for (const PageRecord* page : CurrentLists().Pages()) {
    // The check for an empty page also guards `Controls[0]` below.
    if (!IsLive(page) || page->Controls.empty()) continue;
    for (const ControlRecord* control : page->Controls) UseControl(*control);
    LoadDefaultStore(*page->Controls[0], EFI_HII_DEFAULT_CLASS_STANDARD);
    SavePageValues(page->PageId);
    ReloadPageValues(page->PageId);

    // Esc must lead to the top.
    size_t steps = 0;
    for (const PageRecord* at = page; at->ParentPageId != 0; at = GetPageRecord(at->ParentPageId)) {
      // A chain without repeats takes fewer steps than there are pages: with 3 pages at most 2, so
      // a fourth step proves a circle.
      if (++steps > PageCount()) Complain("the parents of a page form a circle");
    }
  }
}

}  // namespace

FUZZ_TARGET(Forms, input) {
  Bench bench;
  // As a whole package, header and all, and as the opcodes of a form set.
  (void)FormPackage::From(input);
  bench.Set.Raw({input.begin(), input.end()});
  bench.Prepare();
  UseAllPages();
  bench.Driver.Update(bench.Set);
  ApplyHiiPackageNotifications();
  UseAllPages();
}

FUZZ_TARGET(Expressions, input) {
  Bench bench;
  // The same bytes serve as rule, suppression, default, read and consistency expressions, so each
  // place that evaluates one meets them.
  const tools::Expression expression(Bytes(input.begin(), input.end()));
  const tools::Block form = bench.Set.FormMap(1, "Form");
  form.Rule(0, expression);
  form.SuppressIf(expression).Numeric("Number", bench.Data.At(0, 8)).Id(1).DefaultFrom(expression).Read(expression);
  form.String("Text", bench.Data.At(8, 16)).Id(2).DefaultFrom(expression).InconsistentIf(expression, "Error");
  bench.Driver.Block.assign(64, 'A');
  bench.Prepare();
  UseAllPages();
}

FUZZ_TARGET(ConfigStrings, input) {
  Bench bench;
  // Each byte widens to one character, 0x41 to `A`, so none lies above 0xFF.
  const std::u16string text(input.begin(), input.end());
  const tools::Block form = bench.Set.Form(1, "Form");
  form.Numeric("Block", bench.Data.At(4, 4));
  form.Numeric("Number", bench.Names.Named("N", 2));
  form.String("Text", bench.Names.Named("T", 20));
  // Every extraction gets the same text, whatever was asked for.
  bench.Driver.OnExtract = [&](auto&) { return text; };
  bench.Prepare();
  UseAllPages();
  (void)ParseConfigValueString(text);
}

}  // namespace foyer::test
