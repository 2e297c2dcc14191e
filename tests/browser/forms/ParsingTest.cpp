/*
 * Builds form sets opcode by opcode, publishes them through a fake driver and checks the pages,
 * controls, variables and default values that the form engine makes of them. The first group of
 * tests parses everything afresh: each fills the fixture's form, calls Open once the form is
 * complete, and then looks records up by title or prompt. The second group starts the engine with
 * setup data that already describes two pages, and checks when those pages serve and when freshly
 * parsed ones take their place. Conditions are tested by editing the cached value they depend on
 * and asking again.
 */
#include "browser/forms/ControlDefaults.h"
#include "browser/forms/PageLookup.h"
#include "core/lib/String.h"
#include "tests/browser/forms/FormsTest.h"

namespace foyer::test {
namespace {

using Parsing = FormsTest;
using tools::Opcode;

std::vector<ControlType> TypesOn(const PageRecord& page) {
  std::vector<ControlType> types;
  for (const ControlRecord* control : page.Controls) types.push_back(control->Type);
  return types;
}

// One form holds an item of each kind, and the expected list below follows the order in which they
// are added here. A condition given with an item gets a control of its own after it, so Choice
// yields OneOf, Inconsistent and NoSubmit.
TEST_F(Parsing, EveryKindOfItemBecomesItsControl) {
  form.Section("Heading").Info("Inside");
  form.OneOf("Choice", data.At(0, 2)).Options({"A", "B"}).InconsistentIf(false, "Bad").NoSubmitIf(false, "Worse");
  form.Checkbox("Switch", data.At(2, 1)).Help("Help.").Interactive().ResetRequired();
  // The maximum does not fit into 16 bits, so the limits have to be read at the question's own
  // width of four bytes.
  form.Numeric("Number", data.At(4, 4)).Range(10, 70000, 5).Refresh(60).With(IfrOp::Locked);
  form.String("Text", data.At(8, 20)).Length(2, 10);
  form.Password("Secret", data.At(28, 16));
  form.OrderedList("Order", data.At(44, 6), 2).Options({"A", "B", "C"}, 1);
  form.Date("Day");
  form.Time("Hour", data.At(50, 3));
  // Nothing in this form has the id 99. The comparison with the mark is what makes the action a
  // polled one, which shows below as a refresh rate of 1.
  form.SuppressIf(Expression::ValueOf(99) == PolledActionMark).Action("Polled");
  form.With(IfrOp::ModalTag);
  form.With(IfrOp::Locked);
  form.ResetButton("Reset");
  Open();

  using enum ControlType;
  // The checkbox is expected as a OneOf, and the two opcodes given to the form itself, ModalTag
  // and Locked, each leave a control of type None.
  EXPECT_THAT(TypesOn(Page("Device")),
              ElementsAre(Subtitle, Text, OneOf, Inconsistent, NoSubmit, OneOf, Numeric, String, Password, OrderedList,
                          Date, Time, Action, None, None, ResetButton));
  EXPECT_EQ(Page("Device").Flags, PageFlags::Hidden | PageFlags::ForeignTop | PageFlags::Modal);
  EXPECT_EQ(driver.Text(GetFormSetHelp(driver.Handle())), u"About the device.");
  EXPECT_EQ(driver.Text(Control("Switch").HelpToken), u"Help.");
  EXPECT_EQ(Control("Switch").Flags, ControlFlags::Visible | ControlFlags::Interactive | ControlFlags::ResetRequired);
  // Number was given Locked itself, while Reset merely comes after the one given to the form. Both
  // have to be read-only.
  for (const char* prompt : {"Number", "Reset"}) EXPECT_TRUE(Has(Control(prompt).Flags, ControlFlags::ReadOnly));

  // Prompt, offset, width and refresh rate. The interval of 60 given to Number is expected as 255,
  // the most a byte can hold. Day has no storage, yet is four bytes wide and refreshes, unlike
  // Hour, which is stored.
  const std::tuple<const char*, int, int, int> fields[] = {
      {"Choice", 0, 2, 0}, {"Number", 4, 4, 255}, {"Text", 8, 20, 0}, {"Secret", 28, 16, 0},
      {"Order", 44, 6, 0}, {"Day", 0, 4, 5},      {"Hour", 50, 3, 0}, {"Polled", 0, 0, 1},
  };
  for (const auto& [prompt, offset, width, refreshRate] : fields) {
    EXPECT_EQ(GetQuestionField(Control(prompt)).Offset, offset) << prompt;
    EXPECT_EQ(GetQuestionField(Control(prompt)).Width, width) << prompt;
    EXPECT_EQ(Control(prompt).RefreshRate(), refreshRate) << prompt;
  }
  const IfrOpcode* number = Control("Number").Opcode;
  EXPECT_THAT((std::vector{GetQuestionMinimum(number), GetQuestionMaximum(number), GetQuestionStep(number)}),
              ElementsAre(10, 70000, 5));
}

TEST_F(Parsing, OptionsFollowTheirConditionsAlsoInAClone) {
  const Item mode = form.Numeric("Mode", data.At(0, 1));
  form.GrayOutIf(mode == 1)
      .OneOf("Choice", data.At(4, 4))
      .Option("A", 70000)
      .OptionUnless(mode == 1, "B", 2)
      .Option("C", 3);
  Open();

  // Asks for the list anew at each call, so the result reflects the value that Mode has at that
  // moment.
  const auto values = [](const ControlRecord& control) {
    const OptionList list = *GetOptionList(control);
    std::vector<uint64_t> found;
    for (const QuestionOption& option : list.Options) found.push_back(option.Value);
    return found;
  };
  EXPECT_THAT(values(Control("Choice")), ElementsAre(70000, 2, 3));
  Edit("Mode", 1);
  ControlRecord copy = Control("Choice");
  // The returned buffer is kept in a variable for as long as the copy is read.
  const Buffer same = *CloneControlOpcodes(copy);
  // Mode is now 1, so B, with the value 2, has dropped out of the clone's list as well.
  EXPECT_THAT(values(copy), ElementsAre(70000, 3));

  // A single option with the value 9, stored in one byte although the question is four bytes wide.
  // It has to replace the whole list.
  const Bytes option =
      Opcode(IfrOp::OneOfOption, Pack(EFI_STRING_ID{1}, uint8_t{0}, EFI_IFR_TYPE_NUM_SIZE_8, uint8_t{9}));
  const Buffer replaced = *CloneControlOpcodes(copy, option);
  EXPECT_THAT(values(copy), ElementsAre(9));
  // The clone keeps the condition around the question: Mode is still 1, so it is grayed out even
  // with its options replaced.
  EXPECT_EQ(CheckControlCondition(copy), ConditionResult::GrayedOut);
}

TEST_F(Parsing, DefaultsAreAsWideAsTheirQuestions) {
  form.OneOf("Choice", data.At(0, 2))
      .Option("A", 0x101, EFI_IFR_OPTION_DEFAULT)
      .Option("B", 0x202, EFI_IFR_OPTION_DEFAULT_MFG);
  form.Checkbox("Switch", data.At(2, 1)).Flags(EFI_IFR_CHECKBOX_DEFAULT);
  // Eight bytes of default for a one-byte question. Only the lowest byte, 5, may be written; the
  // rest would run into Neighbour, which starts at the next offset.
  form.Numeric("Too wide", data.At(3, 1))
      .DefaultBytes(EFI_IFR_TYPE_NUM_SIZE_64, Pack(uint64_t{0x1111'1105}))
      .Default(6, 0x20);
  form.Numeric("Neighbour", data.At(4, 4));
  form.Numeric("Too narrow", data.At(8, 4)).DefaultFrom(7);
  form.OrderedList("Order", data.At(12, 12), 4)
      .Options({"A", "B", "C"}, 1)
      .DefaultBytes(EFI_IFR_TYPE_BUFFER, Pack(3, 1, 2));
  form.String("Text", data.At(24, 8)).DefaultBytes(EFI_IFR_TYPE_STRING, Pack(set.Token("Hi")));
  // Gives the driver's storage a recognisable content, so that a field no default has touched can
  // be told from one that was set to zero.
  driver.Block.assign(64, 0xEE);
  Open();

  // Prompt, standard default and fail-safe default. Neighbour has no default and keeps the
  // driver's 0xEE bytes in both caches, while Switch and Too narrow, which have only a standard
  // one, are zero in the fail-safe cache.
  const std::tuple<const char*, uint64_t, uint64_t> defaults[] = {
      {"Choice", 0x101, 0x202}, {"Switch", 1, 0}, {"Too wide", 5, 6}, {"Neighbour", 0xEEEEEEEE, 0xEEEEEEEE},
      {"Too narrow", 7, 0},
  };
  for (const auto& [prompt, standard, failSafe] : defaults) {
    EXPECT_EQ(ValueOf(prompt, gStandardDefaultsCache), standard) << prompt;
    EXPECT_EQ(ValueOf(prompt, gFailSafeDefaultsCache), failSafe) << prompt;
  }
  // Three entries of four bytes each fill the field's twelve bytes exactly.
  EXPECT_EQ(BytesIn("Order", gStandardDefaultsCache), Pack(3, 1, 2));
  // The field's eight bytes hold four characters, so the two after the text must be zero.
  EXPECT_EQ(BytesIn("Text", gStandardDefaultsCache), Pack(u'H', u'i', u'\0', u'\0'));
}

TEST_F(Parsing, AResetButtonLoadsItsStoreOnItsOwnPage) {
  const Item base = form.Numeric("Base", data.At(0, 1)).Default(1).Default(2, 0x4000);
  // The expression has to be evaluated after Base has received its value from the same store: 10 *
  // 2 gives 20, whereas the standard default of Base would give 10.
  form.Numeric("Derived", data.At(1, 1)).DefaultFrom(Expression(10) * base);
  form.Numeric("Other store", data.At(2, 1)).Default(3);
  form.ResetButton("Reset", 0x4000);
  set.Form(2, "Second").Numeric("Other page", data.At(3, 1)).Default(4, 0x4000);
  Open();

  EXPECT_EQ(LoadDefaultStore(Control("Reset"), 0x4000), EFI_SUCCESS);
  // Other store has no default in 0x4000, and Other page has one but lies on another page than the
  // button, so both stay 0.
  EXPECT_THAT((std::vector{ValueOf("Base"), ValueOf("Derived"), ValueOf("Other store"), ValueOf("Other page")}),
              ElementsAre(2, 20, 0, 0));
}

TEST_F(Parsing, StoresGetRecordsOfTheirOwn) {
  const VarStore names = set.NameValueStore(SetupFormSetGuid);
  form.Numeric("Speed", names.Named("Speed", 2));
  // The name is longer than a variable record can hold and is cut to 39 characters, as is that of
  // the buffer store below.
  form.String("Label", names.Named(std::string(60, 'n'), 20));
  form.Numeric("Long", set.BufferStore(std::string(60, 'b'), TestVendor, 4).At(0, 1));
  // This name and GUID belong to a variable the engine already knows, so the question must use
  // that record and not get a second one.
  form.Numeric("Shared", set.BufferStore("Setup", SetupFormSetGuid, 64).At(0, 1));
  // No store with the id 77 is declared, so the question has nowhere to keep its value.
  form.Numeric("Lost", {.Store = 77});
  Open();

  const auto variable = [](const char* prompt) { return *GetVariableRecord(Control(prompt).VariableIndex); };
  EXPECT_EQ(FieldText(variable("Speed").Name), u"Speed");
  EXPECT_EQ(variable("Speed").Size, 2);
  EXPECT_EQ(FieldText(variable("Label").Name), std::u16string(39, 'n'));
  EXPECT_EQ(variable("Label").Size, 20);
  EXPECT_EQ(FieldText(variable("Long").Name), std::u16string(39, 'b'));
  EXPECT_EQ(Control("Shared").VariableIndex, FixedVariable::Setup);
  EXPECT_EQ(FieldText(variable("Shared").Name), u"Setup");

  EXPECT_EQ(Edit("Lost", 0xFF), EFI_INVALID_PARAMETER);
  // Shared sits in the first byte of the Setup variable. That it is still 0 shows that the refused
  // write did not end up there instead.
  EXPECT_EQ(ValueOf("Shared"), 0);
}

TEST_F(Parsing, APageIsEnteredFromTheLastGotoToIt) {
  const Block a = set.Form(2, "A");
  const Block b = set.Form(3, "B");
  set.Form(4, "Unmentioned");
  form.Goto("To A", 2);
  form.Goto("Nowhere", 99);
  // Form id 0 is expected to lead to the page after this one, which is A.
  form.Goto("Onward", 0);
  a.Goto("To B", 3).ToQuestion(55);
  // This is the last goto that leads to A, yet A keeps Device as its parent. B is itself entered
  // from A, and adopting A would make the two each other's parent, with no way out to the top.
  b.Goto("Back to A", 2);
  b.Goto("Back to the top", 1);
  Open();

  EXPECT_EQ(Page("Device").ParentPageId, 0);
  EXPECT_EQ(Page("A").ParentPageId, Page("Device").PageId);
  EXPECT_EQ(Page("B").ParentPageId, Page("A").PageId);
  EXPECT_EQ(Page("Unmentioned").ParentPageId, Page("Device").PageId);
  EXPECT_EQ(Control("To B").DestPageId, Page("B").PageId);
  EXPECT_EQ(Control("To B").FocusQuestionId, 55);
  // A goto to a form that does not exist leads to the page it stands on.
  EXPECT_EQ(Control("Nowhere").DestPageId, Page("Device").PageId);
  EXPECT_EQ(Control("Onward").DestPageId, Page("A").PageId);
}

TEST_F(Parsing, AConditionAroundFormsHoldsPastOneNestedInIt) {
  const Item on = form.Checkbox("Switch", data.At(0, 1));
  const Block outer = set.SuppressIf(on == 1);
  // Closed again at once, with nothing inside. Its end must take away only this condition and
  // leave the outer one in force for the form that follows.
  outer.GrayOutIf(on == 0);
  outer.Form(2, "Hidden").Info("Row");
  Open();

  // Switch is 0, so the nested condition is true. Row must be normal all the same, as it lies
  // outside it.
  EXPECT_EQ(ConditionOf("Row"), ConditionResult::Normal);
  Edit("Switch", 1);
  EXPECT_EQ(ConditionOf("Row"), ConditionResult::Suppressed);
}

TEST_F(Parsing, GotosLeadIntoOtherFormSets) {
  FormDriver other(2);
  FormSet otherSet(OtherVendor, "Other");
  otherSet.Form(1, "Top");
  otherSet.Form(5, "Deep").Goto("And back", 1).Id(8).ToQuestion(0).InFormSet(TestVendor);
  set.Form(5, "Own");
  other.Publish(otherSet);

  // Adds a goto that carries no destination in its opcode, only the question header. The
  // destination is the value of the default nested in its scope, which is why the scope has to be
  // opened and ended here.
  const auto byValue = [&](const char* prompt, EFI_HII_REF value) {
    const EFI_IFR_QUESTION_HEADER question{.Prompt = set.Token(prompt)};
    const Bytes defaultValue = Opcode(IfrOp::Default, Pack(EFI_DEFAULT_ID{0}, EFI_IFR_TYPE_REF, value));
    form.Raw(Join({Opcode(IfrOp::Ref, Pack(question), true), defaultValue, Opcode(IfrOp::End)}));
  };
  form.Goto("By GUID", 5).ToQuestion(0).InFormSet(OtherVendor);
  form.Goto("No GUID", 5).ToQuestion(0).InFormSet({});
  form.Goto("By path", 5).ToQuestion(0).InFormSet({}).OnDevice(other.DevicePathText());
  form.Goto("Wrong path", 5).ToQuestion(0).InFormSet(OtherVendor).OnDevice("Nowhere");
  byValue("By value", {.QuestionId = 8, .FormId = 5, .FormSetGuid = OtherVendor});
  // The form exists but has no question 9, so the whole destination is refused and the goto stays
  // on its own page. By value names question 8, which Deep does have.
  byValue("Wrong question", {.QuestionId = 9, .FormId = 5, .FormSetGuid = OtherVendor});
  Open();

  // Each prompt with the page it must lead to. A form set's first form goes by the title of the
  // set, so Device and Other are the top pages. Form 5 exists in both sets, and a goto without a
  // GUID or path finds the one in its own.
  const std::pair<const char*, const char*> destinations[] = {
      {"By GUID", "Deep"},  {"No GUID", "Own"},           {"By path", "Other"},   {"Wrong path", "Device"},
      {"By value", "Deep"}, {"Wrong question", "Device"}, {"And back", "Device"},
  };
  for (const auto& [prompt, title] : destinations) EXPECT_EQ(Control(prompt).DestPageId, Page(title).PageId) << prompt;
  EXPECT_EQ(Control("By value").FocusQuestionId, 8);
  // The two lead to each other, and only the first may adopt its destination.
  EXPECT_EQ(Page("Device").ParentPageId, Page("Deep").PageId);
  EXPECT_EQ(Page("Deep").ParentPageId, Page("Other").PageId);
}

TEST_F(Parsing, AMalformedPackageIsLeftOutAndTheOthersShow) {
  const Bytes end = Opcode(IfrOp::End);
  // The first three are texts whose length is zero, shorter than the two-byte opcode header, and
  // longer than what remains. Next come opcodes too short for their own fields, such as a list
  // that claims 50 values and holds none. The last four break the nesting of scopes, conditions
  // and forms.
  const Bytes faults[] = {
      {std::to_underlying(IfrOp::Text), 0},
      {std::to_underlying(IfrOp::Text), 1},
      {std::to_underlying(IfrOp::Text), 100},
      Opcode(IfrOp::OneOf, Bytes(4)),
      Opcode(IfrOp::Numeric, Join({Pack(EFI_IFR_QUESTION_HEADER{}, EFI_IFR_NUMERIC_SIZE), Bytes(3)})),
      Opcode(IfrOp::EqIdValList, Pack(uint16_t{1}, uint16_t{50})),
      Opcode(IfrOp::SuppressIf, {}, true),
      Opcode(IfrOp::SuppressIf),
      Join({Opcode(IfrOp::Form, Bytes(4), true), end}),
      Join({end, Opcode(IfrOp::FormMap, Bytes(10), true)}),
  };
  // A list leaves its elements in place while it grows, so the drivers already published do not
  // move as further ones are added.
  std::list<FormDriver> hostile;
  for (const Bytes& fault : faults) {
    FormSet bad(OtherVendor, "Bad");
    bad.Form(1, "Form").Raw(fault);
    hostile.emplace_back(static_cast<uint8_t>(2 + hostile.size())).Publish(bad);
    EXPECT_FALSE(HasFormSet(hostile.back().Handle())) << "fault " << hostile.size();
  }
  form.Info("Sound");
  Open();

  EXPECT_EQ(FindPageTitled("Bad"), nullptr);
  EXPECT_EQ(Page("Device").Controls.size(), 1);
  EXPECT_EQ(DynamicPageCount(), 1);
}

TEST_F(Parsing, NothingIsLeftBehindWhereverMemoryRunsOut) {
  form.Numeric("Named", set.NameValueStore(TestVendor).Named("Name", 1)).Default(1).RefreshOn(OtherVendor);
  set.Form(2, "Second").Goto("Back", 1);
  Open();
  FreeSetupData();
  // Taken after one complete parse has been freed, so that it counts only what the engine holds
  // without any setup data.
  const Census before = pc.TakeCensus();

  size_t failures = 0;
  // Fails the first allocation, then the second, and so on. The loop ends with the first run that
  // got through without reaching the failing allocation. The first pass needs its own condition,
  // as nothing can have struck before it.
  for (size_t nth = 1; nth == 1 || pc.Pool.Failure.Struck(); ++nth) {
    pc.Pool.Failure.At(nth);
    failures += Failed(ParseAllFormSets());
    FreeSetupData();
    ASSERT_EQ(pc.TakeCensus(), before) << "allocation " << nth;
  }
  // Shows that the loop did reach the parser's allocations and did not end after a pass or two.
  EXPECT_GT(failures, 10);
}

/// Setup data for two pages, and the form set as a driver may publish it.
class StoredPages : public FormsTest {
 protected:
  struct Board : BareBoard {
    // The same board serves as setup data and as the published form set. A test passes its own
    // function to leave out the Spare row and so make the published set differ from the stored
    // one.
    explicit Board(const std::function<void(const Block&)>& addToMain = [](const Block& in) { in.Info("Spare"); }) {
      const Block main = Form(SetupForm::Main, "Main");
      addToMain(main);
      const Item on = main.Checkbox("Switch", Stores[FixedVariable::Setup].At(0, 1));
      main.SuppressIf(on == 1).Goto("More", 2);
      Form(2, "Details").Numeric("Number", Stores[FixedVariable::Setup].At(1, 1)).RefreshOn(OtherVendor);
    }
  };

  StoredPages() { StartFormEngine(Board()); }

  /// Only the setup data has controls of this type.
  static bool UsesStoredPages() { return Control("Switch").Type == ControlType::Checkbox; }

  static void ExpectWorkingPages() {
    // The root page, Main and Details.
    EXPECT_EQ(PageCount(), 3);
    EXPECT_EQ(Control("More").DestPageId, Page("Details").PageId);
    EXPECT_EQ(GetPageRecord(Control("Number").PageId), &Page("Details"));
    EXPECT_EQ(Page("Details").ParentPageId, Page("Main").PageId);
    EXPECT_EQ(Page("Main").Flags, PageFlags::None);
    EXPECT_EQ(Control("Switch").VariableIndex, FixedVariable::Setup);
    EXPECT_EQ(ConditionOf("More"), ConditionResult::Normal);
    // Leaves Switch at 1, which hides More, so this has to remain the last step.
    Edit("Switch", 1);
    EXPECT_EQ(ConditionOf("More"), ConditionResult::Suppressed);
  }
};

TEST_F(StoredPages, ServeWhileTheirFormSetIsUnchanged) {
  driver.Publish(Board());
  Prepare();
  EXPECT_TRUE(UsesStoredPages());
  EXPECT_EQ(DynamicPageCount(), 0);
  ExpectWorkingPages();
}

TEST_F(StoredPages, GiveWayWhenItHasAnotherSize) {
  driver.Publish(Board([](const Block&) {}));
  Prepare();
  EXPECT_FALSE(UsesStoredPages());
  EXPECT_EQ(DynamicPageCount(), 1);
  ExpectWorkingPages();
}

TEST_F(StoredPages, GiveWayWhenItsOpcodesHaveMovedInsideTheSameSize) {
  Board moved([](const Block&) {});
  // Makes up for the missing Spare row with an opcode of the same size. The package is as long as
  // before, but the opcodes that followed the row have moved forward, so a comparison of sizes
  // alone would miss the change.
  moved.Raw(Opcode(IfrOp::Image, Bytes(sizeof(EFI_IFR_TEXT) - sizeof(IfrOpcode))));
  ASSERT_EQ(moved.FormsPackage().size(), Board().FormsPackage().size());
  driver.Publish(moved);
  Prepare();
  EXPECT_FALSE(UsesStoredPages());
  ExpectWorkingPages();
}

TEST_F(StoredPages, AnUpdateKeepsWhatTheirIfrCannotSay) {
  const Board board;
  board.Stores[FixedVariable::HddSecurityState].Storage(VariableFlags::NeverStored);
  StartFormEngine(board);
  driver.Publish(board);
  Prepare();
  // The forms say that Details is entered from Main. Setting 0 here makes the record differ from
  // them, so that its survival of the update can be seen.
  GetPageRecord(Page("Details").PageId)->ParentPageId = 0;

  driver.Update(board);
  ApplyHiiPackageNotifications();
  EXPECT_FALSE(UsesStoredPages());
  EXPECT_EQ(Page("Details").ParentPageId, 0);
  EXPECT_EQ(WriteVariableByIndex(FixedVariable::HddSecurityState, Bytes(64)), EFI_SUCCESS);
  // The write reports success, yet nothing is stored: the variable's NeverStored flag has to
  // outlast the update as well.
  EXPECT_FALSE(pc.Nvram.Has(u"Fixed6"));
}

TEST_F(StoredPages, PointNowhereWithoutIt) {
  Prepare();
  EXPECT_EQ(DynamicPageCount(), 0);
  // Leaves out the first page, the root, which does not come from the form set.
  for (const PageRecord* page : CurrentLists().Pages().subspan(1)) {
    EXPECT_FALSE(IsLive(page));
    for (const ControlRecord* control : page->Controls) EXPECT_TRUE(!control->Opcode && !control->Condition);
  }
}

TEST_F(StoredPages, TheRootPageSpacesItsGotos) {
  driver.Publish(Board());
  std::list<FormDriver> others;
  // Eight more drivers publish the same form set, so that together with the board's Main the root
  // page has nine gotos.
  for (uint8_t number = 2; number <= 9; ++number) others.emplace_back(number).Publish(set);
  Prepare();

  std::string entries;
  for (const ControlType type : TypesOn(*GetPageRecord(0))) entries += type == ControlType::Goto ? 'G' : '-';
  // A spacer stands before each goto, and an additional one after the seventh.
  EXPECT_EQ(entries, "-G-G-G-G-G-G-G--G-G");
  EXPECT_EQ(driver.Text(GetQuestionPrompt(GetPageRecord(0)->Controls[1]->Opcode)), u"Main");
}

}  // namespace
}  // namespace foyer::test
