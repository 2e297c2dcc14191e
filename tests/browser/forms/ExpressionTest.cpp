/*
 * Checks the evaluation of form expressions and what the browser makes of the results: whether a
 * control is shown, grayed or hidden, whether a value passes its checks, and what a standard form
 * map reads and writes. Expressions are built in C++, compiled into a form set and run by opening
 * it. In the first group, a table pairs each expression with its expected result as text, and the
 * later tests change values or the access level and ask for the conditions again.
 */
#include "browser/ifr/Expression.h"
#include "browser/security/Passwords.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "tests/browser/forms/FormsTest.h"

namespace foyer::test {
namespace {

using enum ConditionResult;

// Turns a table of expressions into conditions on numbered controls and compares the results as
// text.
class Expressions : public FormsTest {
 protected:
  struct Case {
    Expression Code;
    /// A number, "TRUE", "FALSE", a text in quotes, "nothing", or the name of an error.
    std::string Result;
  };

  Expression Text(const char* text) { return set.StringValue(text); }

  // The controls are added before the set is opened, since opening is what makes them available.
  // Their numbered prompts tie a result back to its case.
  void Check(const std::vector<Case>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) form.SuppressIf(cases[i].Code).Info("Case " + std::to_string(i));
    Open();
    for (size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(Evaluate(Control("Case " + std::to_string(i))), cases[i].Result) << "case " << i;
    }
  }

  // Runs the condition's code directly, so an error or a value that is not a boolean can be seen,
  // where `ConditionOf` gives just the resulting state.
  static std::string Evaluate(const ControlRecord& control) {
    const auto result = EvaluateExpression(control, control.Condition);
    if (!result) return StatusToName(result.Status());
    if (result->Value.IsString()) return "'" + tools::ToUtf8(result->Text) + "'";
    if (result->Value.IsBoolean()) return result->IsTrue() ? "TRUE" : "FALSE";
    return result->Value.IsInteger() ? std::to_string(result->Value.Number) : "nothing";
  }
};

// The largest 64-bit number. It is the result of 3 - 4, which wraps around, and also what a search
// returns when it finds nothing.
const std::string AllOnes = std::to_string(UINT64_MAX);

TEST_F(Expressions, NumbersAndLogic) {
  // These are expressions and not plain numbers, so the operators below build form code and the
  // evaluator does the sums, not the C++ compiler.
  const Expression three = 3;
  const Expression yes = true;
  // Comparison is signed, so 3 - 5 is not above 0. Multiplication and division take the low 32
  // bits of their right operand: 0x100000002 multiplies as 2, and 0x100000000 divides as 0 and
  // fails. A shift by 65 counts as a shift by 1. Too few operands and operands left over give
  // different errors.
  Check({
      {three + 4, "7"},
      {three - 4, AllOnes},
      {three - 5 > 0, "FALSE"},
      {three * 0x1'0000'0002, "6"},
      {Expression(17) / 5, "3"},
      {Expression(17) % 5, "2"},
      {three / 0, "EFI_INVALID_PARAMETER"},
      {three % 0x1'0000'0000, "EFI_INVALID_PARAMETER"},
      {three << 65, "6"},
      {Expression(0x1234) >> 8, "18"},
      {(three & 6) | 8, "10"},
      {~Op(IfrOp::Zero), AllOnes},
      {Op(IfrOp::Ones) + Op(IfrOp::One), "0"},
      {Op(IfrOp::Version), "561"},
      {three < 4 && three <= 3 && three >= 3 && three != 4 && three == 3, "TRUE"},
      {three < 3 || three > 3 || three >= 4 || three <= 2, "FALSE"},
      {yes && false, "FALSE"},
      {tools::Scoped(!yes || true), "TRUE"},
      {!three, "EFI_INVALID_PARAMETER"},
      {Op(IfrOp::Conditional, {true, 1, 2}), "1"},
      {Op(IfrOp::Conditional, {false, 1, 2}), "2"},
      {Op(IfrOp::Conditional, {1, 1, 2}), "EFI_INVALID_PARAMETER"},
      {Op(IfrOp::Multiply, {Op(IfrOp::Dup, {three})}), "9"},
      {Op(IfrOp::Undefined), "nothing"},
      {Op(IfrOp::Undefined) == 1, "EFI_INVALID_PARAMETER"},
      {Op(IfrOp::Add, {1}), "EFI_ACCESS_DENIED"},
      {Op(IfrOp::One, {1}), "EFI_INVALID_PARAMETER"},
  });
}

TEST_F(Expressions, Texts) {
  // The format is a byte in the opcode itself, while the value is an operand evaluated before it.
  // The same split applies to the flags of the helpers below.
  const auto toString = [](const Expression& value, uint8_t format) { return Op(IfrOp::ToString, {value}, {format}); };
  const auto find = [&](int start, uint8_t format) {
    return Op(IfrOp::Find, {Text("HelloLo"), Text("lo"), start}, {format});
  };
  // Tokens count from 0, so in "a,b,c" the number 1 gives "b" and 3 is past the end.
  const auto token = [&](const char* delimiter, uint64_t n) {
    return Op(IfrOp::Token, {Text("a,b,c"), Text(delimiter), n});
  };
  // The second text lists pairs of first and last characters: space to space, and 0 to 9. In "
  // x1" the first character outside them is at 2, and from there the first one inside is at 3.
  const auto span = [&](int start, uint8_t flags) {
    return Op(IfrOp::Span, {Text("  x1"), Text("  09"), start}, {flags});
  };
  // No string has this token, so the cases can tell a missing text from an empty one.
  const Expression missing = set.StringValue(tools::RawToken(0x7000));
  // In "HelloLo", "lo" is found at 3. Searching from 4 finds nothing unless case is ignored, and
  // then gives 5. A length past the end of the text is cut to what is there. Seventeen hex digits
  // do not fit in 64 bits and are refused.
  Check({
      {toString(31, 0), "'31'"},
      {toString(31, 2), "'1f'"},
      {toString(31, 3), "'1F'"},
      {toString(31, 4), "EFI_UNSUPPORTED"},
      {toString(true, 0), "'True'"},
      {Op(IfrOp::ToUint, {Text("0x1f")}), "31"},
      {Op(IfrOp::ToUint, {Text("31")}), "0"},
      {Op(IfrOp::ToUint, {Text("0x11223344556677889")}), "EFI_BUFFER_TOO_SMALL"},
      {Op(IfrOp::ToBoolean, {Text("false")}), "FALSE"},
      {Op(IfrOp::ToBoolean, {Text("True")}), "nothing"},
      {Op(IfrOp::ToBoolean, {2}), "TRUE"},
      {Op(IfrOp::ToUpper, {Text("aBc")}), "'ABC'"},
      {Op(IfrOp::ToLower, {Text("aBc")}), "'abc'"},
      {Op(IfrOp::Length, {Text("aBc")}), "3"},
      {Op(IfrOp::Length, {missing}), "EFI_INVALID_PARAMETER"},
      {Op(IfrOp::Catenate, {Text("a"), toString(7, 0)}) == Text("a7"), "TRUE"},
      {Op(IfrOp::Catenate, {Text("a"), 7}), "EFI_UNSUPPORTED"},
      {Op(IfrOp::Catenate, {Text("a"), missing}), "EFI_NOT_FOUND"},
      {Text("abc") < Text("abd"), "TRUE"},
      {Text("1") == 1, "EFI_INVALID_PARAMETER"},
      {Op(IfrOp::Match, {Text("a*c"), Text("ABC")}), "TRUE"},
      {Op(IfrOp::Match, {Text("ABC"), Text("a*c")}), "FALSE"},
      {find(0, EFI_IFR_FF_CASE_SENSITIVE), "3"},
      {find(4, EFI_IFR_FF_CASE_SENSITIVE), AllOnes},
      {find(4, EFI_IFR_FF_CASE_INSENSITIVE), "5"},
      {Op(IfrOp::Mid, {Text("abcdef"), 2, 3}), "'cde'"},
      {Op(IfrOp::Mid, {Text("abcdef"), 2, Op(IfrOp::Ones)}), "'cdef'"},
      {Op(IfrOp::Mid, {Text("abcdef"), 6, 1}), "''"},
      {token(",", 1), "'b'"},
      {token(",", 2), "'c'"},
      {token(",", 3), "''"},
      {token("", UINT64_MAX), "''"},
      {span(0, EFI_IFR_FLAGS_FIRST_NON_MATCHING), "2"},
      {span(2, EFI_IFR_FLAGS_FIRST_MATCHING), "3"},
      {span(4, EFI_IFR_FLAGS_FIRST_MATCHING), "EFI_UNSUPPORTED"},
      {Op(IfrOp::StringRef2, {set.Token("named")}), "'named'"},
      {Op(IfrOp::StringRef2, {0x7000}), "''"},
      {Op(IfrOp::StringRef2, {0x10000}), "EFI_NOT_FOUND"},
  });
}

TEST_F(Expressions, MadeTextsTakeNoTokensAndCannotGrowWithoutEnd) {
  Expression doubled = Text("ab");
  // Each step joins the text to itself, so 40 short steps ask for 2 * 2^40 characters. The
  // evaluator has to give up before it tries to hold them.
  for (int i = 0; i < 40; ++i) doubled = Op(IfrOp::Catenate, {Op(IfrOp::Dup, {doubled})});
  Check({{Op(IfrOp::ToUpper, {Text("ab")}), "'AB'"}, {doubled, "EFI_OUT_OF_RESOURCES"}});

  // Passing 0 makes a new token. The next one must follow directly, which shows that evaluating
  // the uppercase text took none in between.
  const EFI_STRING_ID before = SetHiiStringAllLanguages(driver.Handle(), 0, u"before");
  Evaluate(Control("Case 0"));
  EXPECT_EQ(SetHiiStringAllLanguages(driver.Handle(), 0, u"after"), before + 1);
}

TEST_F(Expressions, QuestionsAndRules) {
  // A rule and a reset button come first with the id of a question, and must not stand in for it.
  const Expression rule = form.Rule(7, Expression::ValueOf(7) + 1);
  form.ResetButton("Reset", 7);
  const Item near = form.Numeric("Near", data.At(0, 4)).Id(7);
  const Item far = set.Form(2, "Second").Numeric("Far", data.At(4, 1));
  const Item named = form.Numeric("Named", set.NameValueStore(TestVendor).Named("Level", 1));
  // Near is 0x10003, or 65539, which differs from 3 only above its low 16 bits. A plain comparison
  // with 3 fails, while the list test looks at 16 bits and finds a match. Far gets the 9 behind
  // it, the same as Named.
  driver.Block = Join({Pack(uint32_t{0x10003}, uint8_t{9}), Bytes(59)});
  driver.NamedValues[u"Level"] = u"09";

  FormDriver other(2);
  FormSet otherSet(OtherVendor, "Other");
  // This question has the same id 7 in another driver's form set, so a result of 42 proves that
  // the reference reached the right one.
  otherSet.Form(1, "Form").Numeric("Foreign", otherSet.BufferStore("Data", OtherVendor, 64).At(0, 1)).Id(7);
  other.Block[0] = 42;
  other.Publish(otherSet);
  // Names the device by its path text. A path that matches no device falls back to the question of
  // this form set, while a token without a text gives nothing.
  const auto onDevice = [&](const std::string& path) { return Op(IfrOp::QuestionRef3, {7}, Pack(set.Token(path))); };

  // The rule yields Near + 1, or 65540, and 100000 - 65540 is 34460. Question id 0x10007 must not
  // be cut to 7, and a rule that refers to itself must be stopped.
  Check({
      {near, "65539"},
      {near == 3, "FALSE"},
      {IsAnyOf(near, {1, 3}), "TRUE"},
      {IsAnyOf(near, {}), "FALSE"},
      {far == 9, "TRUE"},
      {far == named, "TRUE"},
      {far == near, "FALSE"},
      {Expression::ValueOf(999), "0"},
      {Op(IfrOp::QuestionRef2, {far.Id()}), "9"},
      {Op(IfrOp::QuestionRef2, {0x10007}), "EFI_NOT_FOUND"},
      {Op(IfrOp::QuestionRef3, {7}), "65539"},
      {Op(IfrOp::QuestionRef3, {7}, Pack(EFI_STRING_ID{0}, OtherVendor)), "42"},
      {onDevice(other.DevicePathText()), "42"},
      {onDevice("Nowhere"), "65539"},
      {Op(IfrOp::QuestionRef3, {7}, Pack(EFI_STRING_ID{0x7000})), "nothing"},
      {Expression(100000) - rule, "34460"},
      {Op(IfrOp::RuleRef, {}, {8}), "EFI_NOT_FOUND"},
      {form.Rule(9, Op(IfrOp::RuleRef, {}, {9})), "EFI_ABORTED"},
  });
}

TEST_F(Expressions, RulesThatFanOutAreStopped) {
  Expression rule = form.Rule(0, 1);
  // A rule uses the one before it eight times, so the last would evaluate the first 8^11 times,
  // over eight billion. No rule refers to itself, so looking for loops would not stop this.
  for (uint8_t id = 1; id < 12; ++id) rule = form.Rule(id, rule + rule + rule + rule + rule + rule + rule + rule);
  Check({{rule, "EFI_ABORTED"}});
}

using Conditions = FormsTest;

TEST_F(Conditions, OnlyTheScopesAroundAControlCount) {
  form.SuppressIf(true).GrayOutIf(true).Info("Gray in hidden");
  // Disabling outranks graying, even when it is the inner scope.
  form.GrayOutIf(true).DisableIf(true).Info("Disabled in gray");
  // The condition is false, so this scope adds nothing and the results below come from the scopes
  // inside it.
  const Block shown = form.SuppressIf(tools::Scoped(Expression(1) == 2));
  shown.GrayOutIf(true).SuppressIf(false).Info("Gray in shown");
  shown.SuppressIf(true).Info("Hidden sibling");
  // The condition surrounds an option. It must not hide the question that the option belongs to.
  shown.OneOf("Choice", data.At(0, 1)).OptionUnless(true, "Hidden option", 0);
  shown.Info("After the siblings");
  // An expression that fails counts as not met, so the control stays visible.
  form.SuppressIf(Expression(1) / 0).Info("Failed expression");
  form.Info("Outside");
  // A condition around a whole form reaches the controls inside it, and has to end before the next
  // form begins.
  set.SuppressIf(true).Form(2, "Hidden").Info("In a hidden form");
  set.SuppressIf(false).Form(3, "Shown").GrayOutIf(true).Info("Gray in a shown form");
  set.Form(4, "Plain").Info("In a later form");
  Open();

  for (const char* prompt : {"Gray in hidden", "Disabled in gray", "Hidden sibling", "In a hidden form"}) {
    EXPECT_EQ(ConditionOf(prompt), Suppressed) << prompt;
  }
  for (const char* prompt : {"Gray in shown", "Gray in a shown form"})
    EXPECT_EQ(ConditionOf(prompt), GrayedOut) << prompt;
  for (const char* prompt : {"Choice", "After the siblings", "Failed expression", "Outside", "In a later form"}) {
    EXPECT_EQ(ConditionOf(prompt), Normal) << prompt;
  }
}

// The access bits decide even against a condition that is true: Everyone is shown to both levels,
// and Hidden is shown to an administrator although its own condition would suppress it.
TEST_F(Conditions, AccessBitsOverrideThem) {
  BareBoard board;
  const Block page = board.Form(1, "Page");
  page.SuppressIf(true).Info("Everyone").Access(ControlAccess::Everyone);
  page.Info("Gray").Access(ControlAccess::GrayForUser);
  page.SuppressIf(true).Info("Hidden").Access(ControlAccess::HiddenFromUser);
  StartFormEngine(board);
  driver.Publish(board);
  Prepare();

  const auto results = [] { return std::vector{ConditionOf("Everyone"), ConditionOf("Gray"), ConditionOf("Hidden")}; };
  gAccessLevel = AccessLevel::Administrator;
  EXPECT_THAT(results(), ElementsAre(Normal, Normal, Normal));
  gAccessLevel = AccessLevel::User;
  EXPECT_THAT(results(), ElementsAre(Normal, GrayedOut, Suppressed));
}

// The checks follow their question as controls of their own, at positions 1, 2 and 4. They are
// judged by their own expressions, so the suppression around Number does not affect them.
TEST_F(Conditions, InACheckThisIsTheQuestionInFrontOfIt) {
  const Expression self = Op(IfrOp::This);
  form.SuppressIf(true)
      .Numeric("Number", data.At(0, 1))
      .InconsistentIf(self > 5, "Too big")
      .NoSubmitIf(self == 0, "Zero");
  form.String("Name", data.At(2, 20)).InconsistentIf(Op(IfrOp::Length, {self}) < 3, "Too short");
  Open();

  const auto checks = [] {
    const auto controls = Page("Device").Controls;
    return std::vector{CheckControlCondition(*controls[1]), CheckControlCondition(*controls[2]),
                       CheckControlCondition(*controls[4])};
  };
  // Number starts at 0, which is not above 5 but must not be submitted. The empty Name passes,
  // although a text of two characters does not.
  EXPECT_THAT(checks(), ElementsAre(Normal, NoSubmit, Normal));
  Edit("Number", 6);
  Edit("Name", PackText(u"ab"));
  // Now 6 is above 5 and no longer 0, and "ab" is shorter than 3 characters.
  EXPECT_THAT(checks(), ElementsAre(Inconsistent, Normal, Inconsistent));
}

TEST_F(Conditions, AStandardFormMapReadsAndWritesThroughItsExpressions) {
  // The map has no entry for a source of 3, so the result is undefined and nothing is read.
  const Expression mapped = tools::Map(Get(data.At(1, 1)), {{1, 10}, {2, 20}});
  const Block map = set.FormMap(2, "Map");
  // Reading sets the question first and writing then uses it: a source of 1 gives 10, and 10 * 100
  // puts 1000 into the target.
  map.Numeric("Mapped", data.At(0, 1)).Read(mapped).Write(Set(data.At(2, 2), Op(IfrOp::This) * 100));
  map.Numeric("Chosen", data.At(4, 1)).Read(Op(IfrOp::Conditional, {Get(data.At(1, 1)) == 2, 7, 8}));
  // The division by zero fails, so nothing is written and the byte stays 0.
  map.Numeric("Divided", data.At(5, 1)).Write(Set(data.At(5, 1), Op(IfrOp::Divide, {99, 1, 0})));
  // This map carries another vendor's GUID, so its expression is not run and the value stays 0
  // instead of 5.
  set.FormMap(3, "Private", OtherVendor).Numeric("Not standard", data.At(6, 1)).Read(5);
  // Strings compare by token alone, and a remainder is left undefined, so neither is read.
  const auto text = [&](uint16_t offset) { return Op(IfrOp::Get, {}, Pack(data.Id(), offset, EFI_IFR_TYPE_STRING)); };
  map.Numeric("Same text", data.At(7, 1)).Read(Op(IfrOp::Conditional, {text(10) == text(12), 4, 5}));
  map.Numeric("Other text", data.At(8, 1)).Read(text(10) == text(14));
  map.Numeric("Remainder", data.At(9, 1)).Read(Expression(17) % 5);
  // Bytes 8 and 9 start at 6, so a read that does not happen leaves a 6 behind. The tokens at 10
  // and 12 are equal, and the one at 14 differs.
  std::ranges::copy(Pack(uint8_t{6}, uint8_t{6}, uint16_t{0x1234}, uint16_t{0x1234}, uint16_t{0x1235}),
                    driver.Block.begin() + 8);
  form.Numeric("Source", data.At(1, 1));
  form.Numeric("Target", data.At(2, 2));
  Open();

  // Asking for a control's condition is what runs its read and write expressions, so the answers
  // themselves are ignored and the values are collected afterwards.
  const auto check = [](uint64_t source) {
    Edit("Source", source);
    for (const char* prompt : {"Mapped", "Chosen", "Divided", "Not standard", "Same text", "Other text", "Remainder"})
      ConditionOf(prompt);
    return std::vector{ValueOf("Mapped"),       ValueOf("Target"),    ValueOf("Chosen"),     ValueOf("Divided"),
                       ValueOf("Not standard"), ValueOf("Same text"), ValueOf("Other text"), ValueOf("Remainder")};
  };
  EXPECT_THAT(check(1), ElementsAre(10, 1000, 8, 0, 0, 4, 6, 6));
  EXPECT_THAT(check(2), ElementsAre(20, 2000, 7, 0, 0, 4, 6, 6));
  // With a source of 3, Mapped and Target keep what the source of 2 left there, while Chosen has a
  // second branch to take and goes back to 8.
  EXPECT_THAT(check(3), ElementsAre(20, 2000, 8, 0, 0, 4, 6, 6));
}

}  // namespace
}  // namespace foyer::test
