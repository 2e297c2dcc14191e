/*
 * Checks how the browser trades values with the drivers that publish forms: through configuration
 * strings, through callbacks, by saving and reloading pages, and when a driver changes its forms
 * while they are in use. A test describes a form set, opens it so that its values are read into a
 * cache, and then compares the cache with the driver's own block and with the strings and calls
 * the driver recorded. Edits stay in the cache until something routes them to the driver. Changed
 * forms likewise wait until `ApplyHiiPackageNotifications` takes them in.
 */
#include "browser/forms/ConfigRouting.h"
#include "browser/forms/PageValues.h"
#include "browser/security/Passwords.h"
#include "browser/setup/FormBrowser.h"
#include "core/lib/BrowserData.h"
#include "core/lib/HiiString.h"
#include "core/lib/Services.h"
#include "core/post/PostStatus.h"
#include "tests/browser/forms/FormsTest.h"

namespace foyer::test {
namespace {

// Copies the viewed bytes into a vector, which can be compared by value with the expected bytes.
Bytes ToBytes(ByteSpan bytes) { return {bytes.begin(), bytes.end()}; }

using Routing = FormsTest;

TEST_F(Routing, ConfigurationStringsAreExact) {
  const VarStore names = set.NameValueStore(TestVendor);
  form.Numeric("Block", set.BufferStore("Ab", TestVendor, 2).At(0, 2));
  form.Numeric("Number", names.Named("D", 2));
  form.String("Text", names.Named("Title", 12));
  // Named values travel as hexadecimal text. "a" is read as 10, and "00480069" as the two
  // characters 0048 and 0069, "Hi". With its terminator that takes 6 of the 12 bytes, and the
  // other 6 must be zero.
  driver.NamedValues = {{u"D", u"a"}, {u"Title", u"00480069"}};
  Open();
  EXPECT_EQ(ValueOf("Number"), 10);
  EXPECT_EQ(BytesIn("Text"), Join({PackText(u"Hi"), Bytes(6)}));

  const std::u16string guid = u"GUID=3d2c1b0a5f4e71608293a4b5c6d7e8f9";
  const std::u16string path = u"&PATH=01041400000000000000000000000000000000017fff0400";
  // NAME spells the store's name with four hex digits for each character, so "Ab" becomes
  // 00410062. A buffer store is then asked by offset and width, a name/value store by the name of
  // the value.
  const std::u16string block = guid + u"&NAME=00410062" + path + u"&OFFSET=0&WIDTH=2";
  const std::u16string number = guid + u"&NAME=0044" + path + u"&D";
  const std::u16string text = guid + u"&NAME=005400690074006c0065" + path + u"&Title";
  EXPECT_THAT(driver.Extracted, testing::IsSupersetOf({block, number, text}));

  const auto write = [](const char* prompt, const Bytes& value) {
    return WriteVariableThroughHii(*GetVariableRecord(Control(prompt).VariableIndex), value);
  };
  // The bytes 3A 12 are the little-endian number 0x123A, and the string gives its highest digit
  // first. Text goes out character by character without its terminator, and the name/value strings
  // end in an ampersand.
  write("Block", {0x3A, 0x12});
  write("Number", {0x3A, 0x12});
  write("Text", PackText(u"Kilo"));
  EXPECT_THAT(driver.Routed, ElementsAre(block + u"&VALUE=123A", number + u"=123A&", text + u"=004B0069006C006F&"));
}

TEST_F(Routing, AnAnswerIsMadeAsLongAsWhatWasAskedFor) {
  form.Numeric("Number", data.At(0, 4));
  Open();
  // Replaces the driver's reply, then reads the four bytes of the question through it.
  const auto read = [&](const std::u16string& tail) {
    driver.OnExtract = [&](auto&) { return driver.Header(TestVendor, u"Data") + tail; };
    return ReadVariableThroughHii(*GetVariableRecord(Control("Number").VariableIndex), 0, 4);
  };
  // A short answer is filled up with zeros at the high end: 123 becomes 0x00000123. A long one
  // loses its leading digits, so aabb11223344 keeps 11223344. An answer without a WIDTH is not
  // accepted.
  EXPECT_EQ(ToBytes(*read(u"&OFFSET=0&WIDTH=4&VALUE=123")), Pack(0x123));
  EXPECT_EQ(ToBytes(*read(u"&OFFSET=0&WIDTH=4&VALUE=aabb11223344")), Pack(0x11223344));
  EXPECT_EQ(read(u"&OFFSET=0&VALUE=1").Status(), EFI_NOT_FOUND);
}

TEST_F(Routing, AnActionRoutesItsString) {
  form.Action("Plain");
  driver.Publish(set);
  const std::u16string configuration = driver.Header(TestVendor, u"Data") + u"&OFFSET=1&WIDTH=1&VALUE=07";
  form.Action("Routed").Routes(tools::ToUtf8(configuration));
  driver.Update(set);
  Prepare();
  // An action without a string succeeds and routes nothing, so the driver records one string for
  // the two calls.
  EXPECT_EQ(RouteActionConfig(Control("Plain")), EFI_SUCCESS);
  EXPECT_EQ(RouteActionConfig(Control("Routed")), EFI_SUCCESS);
  EXPECT_THAT(driver.Routed, ElementsAre(configuration));
}

// A driver may read and change the browser's copy from inside a callback, but not outside one.
// What it sets shows up in the cache while its own block stays as it was.
TEST_F(Routing, BrowserDataIsTheUncommittedCopy) {
  form.Numeric("Trigger", data.At(0, 1)).Interactive();
  form.Numeric("Follower", data.At(1, 1));
  // The board's variable has the same size but is full of 0x55, so handing out the wrong variable
  // would show.
  pc.Nvram.Set(u"Setup", SetupFormSetGuid, Bytes(64, 0x55));
  ASSERT_EQ(InstallFormBrowser(nullptr), EFI_SUCCESS);
  Open();
  Bytes copy(64);
  EXPECT_EQ(GetBrowserData(copy, &TestVendor, u"Data"), EFI_UNSUPPORTED);

  driver.OnCallback = [&](const DriverCallback& call) {
    if (call.Action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
    EXPECT_EQ(GetBrowserData(copy, &TestVendor, u"Missing"), EFI_NOT_FOUND);
    // Without a GUID and a name, the driver gets the variable of the question that the callback is
    // for.
    EXPECT_EQ(GetBrowserData(copy, nullptr, nullptr), EFI_SUCCESS);
    // The copy already holds the new Trigger of 8, so Follower becomes 9.
    copy[1] = copy[0] + 1;
    return SetBrowserData(copy, &TestVendor, u"Data");
  };
  Edit("Trigger", 8);
  InvokeControlCallback(Control("Trigger"), EFI_BROWSER_ACTION_CHANGED);
  EXPECT_EQ(ValueOf("Follower"), 9);
  EXPECT_EQ(driver.Block[1], 0);

  // While it is only asked for its values, a driver that names no variable must not be handed the board's.
  gValueCache.CopyEntry(FixedVariable::Setup, Bytes(64, 0x55));
  // The copy is cleared before the call, so it can stay zero only if no bytes of the board's
  // variable reach it.
  driver.OnExtract = [&](auto&) {
    copy.assign(64, 0);
    GetBrowserData(copy, nullptr, nullptr);
    return std::nullopt;
  };
  ReadVariableByIndex(Control("Trigger").VariableIndex);
  EXPECT_EQ(copy, Bytes(64));
}

// Runs a question's callbacks after an edit, as if the user had just changed it.
class Callbacks : public FormsTest {
 protected:
  // Asking for CHANGED runs the whole exchange: the driver is first called with CHANGING, and with
  // CHANGED only if it accepted the value.
  static EFI_STATUS Change(const std::string& prompt, const Bytes& value) {
    Edit(prompt, value);
    return InvokeControlCallback(Control(prompt), EFI_BROWSER_ACTION_CHANGED);
  }

  // Overwrites the text behind the token the driver was given, which is how a driver hands back a
  // different text.
  void Answer(const DriverCallback& call, const CHAR16* text) {
    SetHiiStringAllLanguages(driver.Handle(), call.Value->string, text);
  }
};

// The driver is offered 2 while the cache holds 1, and answers with 3. The cache holds 3 by the
// time of CHANGED. The later 0 is refused during CHANGING, so no CHANGED follows and 3 stays.
TEST_F(Callbacks, TheDriverSeesTheNewValueWhileTheCacheHoldsTheOld) {
  form.OneOf("Choice", data.At(0, 2)).Options({"A", "B", "C", "D"}).Id(7).Interactive();
  driver.Block[0] = 1;
  Open();

  std::vector<uint64_t> cached;
  driver.OnCallback = [&](const DriverCallback& call) {
    EXPECT_EQ(call.Type, EFI_IFR_TYPE_NUM_SIZE_16);
    cached.push_back(ValueOf("Choice"));
    if (call.Value->u16 == 2) call.Value->u16 = 3;
    return call.Value->u16 != 0 ? EFI_SUCCESS : EFI_ACCESS_DENIED;
  };
  EXPECT_EQ(Change("Choice", {2}), EFI_SUCCESS);
  EXPECT_EQ(Change("Choice", {0}), EFI_ACCESS_DENIED);
  EXPECT_THAT(driver.Calls, ElementsAre("CHANGING 7 = 2", "CHANGED 7 = 3", "CHANGING 7 = 0"));
  EXPECT_THAT(cached, ElementsAre(1, 3, 3));
  EXPECT_EQ(ValueOf("Choice"), 3);
}

// The driver accepts the call without supplying a value. The browser must not take that for an
// answer and overwrite the stored 5.
TEST_F(Callbacks, OpeningAFormWritesNothingBack) {
  form.Numeric("Number", data.At(0, 1)).Interactive();
  driver.Block[0] = 5;
  driver.OnCallback = [](auto&) { return EFI_SUCCESS; };
  Open();
  CallbackAllControls(EFI_BROWSER_ACTION_FORM_OPEN);
  EXPECT_EQ(ValueOf("Number"), 5);
}

TEST_F(Callbacks, AnOrderedListIsPassedWhole) {
  form.OrderedList("Order", data.At(0, 40), 8).Options({"A", "B", "C", "D", "E"}, 1).Interactive();
  Open();
  driver.OnCallback = [](const DriverCallback& call) {
    EXPECT_EQ(call.Type, EFI_IFR_TYPE_BUFFER);
    // For a list, the value pointer leads straight to the five entries of 8 bytes, not to a single
    // value.
    auto* entries = reinterpret_cast<uint64_t*>(call.Value);
    // The swap is made during CHANGING alone, since a second one during CHANGED would undo the
    // first.
    if (call.Action == EFI_BROWSER_ACTION_CHANGING) std::swap(entries[0], entries[4]);
    return EFI_SUCCESS;
  };
  Change("Order", Pack(1L, 2L, 3L, 4L, 5L));
  EXPECT_EQ(BytesIn("Order"), Pack(5L, 2L, 3L, 4L, 1L));
}

// The field holds 8 bytes, which is four characters. The driver's "much longer" is therefore cut
// to "much", with no terminator, and must not spill into the neighbour at offset 8. The refused
// "bad" leaves "much" in place.
TEST_F(Callbacks, ATextTravelsInOneTokenThatIsEmptiedAfterwards) {
  form.String("Name", data.At(0, 8)).Id(7).Interactive();
  form.Numeric("Neighbour", data.At(8, 2));
  Open();
  std::set<EFI_STRING_ID> tokens;
  driver.OnCallback = [&](const DriverCallback& call) {
    tokens.insert(EFI_STRING_ID{call.Value->string});
    if (driver.Text(call.Value->string) == u"long") Answer(call, u"much longer");
    return driver.Text(call.Value->string) != u"bad" ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
  };
  Change("Name", PackText(u"long"));
  Change("Name", PackText(u"bad"));
  EXPECT_THAT(driver.Calls, ElementsAre("CHANGING 7 = long", "CHANGED 7 = much longer", "CHANGING 7 = bad"));
  EXPECT_EQ(BytesIn("Name"), Pack(u'm', u'u', u'c', u'h'));
  EXPECT_EQ(ValueOf("Neighbour"), 0);
  // Three calls used the same token, so typing text does not make the driver's string package
  // grow.
  ASSERT_EQ(tokens.size(), 1);
  EXPECT_EQ(driver.Text(*tokens.begin()), u"");
}

TEST_F(Callbacks, APasswordIsEncodedOnceAndItsTextIsWiped) {
  const VarStore settings = set.BufferStore("Fixed5", SetupFormSetGuid, 64);
  form.Password("Secret", settings.At(0, 16)).Id(7).Interactive();
  pc.Nvram.Set(u"Fixed5", SetupFormSetGuid, Bytes(64));
  Open();
  EFI_STATUS answer = EFI_SUCCESS;
  driver.OnCallback = [&](auto&) { return answer; };
  // The control's value is already encoded, so the typed text is set aside first for the driver to
  // see. Once the callbacks are over, no copy of it may be left in pool memory.
  const auto type = [&](std::u16string_view password) {
    ASSERT_EQ(SetPendingPassword(password), EFI_SUCCESS);
    Change("Secret", ToBytes(*EncodePassword(password, 16)));
    EXPECT_FALSE(pc.Pool.Holds(ContentBytes(password)));
  };
  const Bytes encoded = ToBytes(*EncodePassword(u"SESAME", 16));

  type(u"SESAME");
  EXPECT_THAT(driver.Calls, ElementsAre("CHANGING 7 = SESAME", "CHANGED 7 = SESAME"));
  EXPECT_EQ(BytesIn("Secret"), encoded);
  // Nothing has been typed this time, so the encoded bytes must come back as they are and not be
  // encoded a second time.
  CallbackAllControls(EFI_BROWSER_ACTION_RETRIEVE);
  EXPECT_EQ(BytesIn("Secret"), encoded);
  answer = EFI_ACCESS_DENIED;
  type(u"REFUSED");
  EXPECT_EQ(BytesIn("Secret"), encoded);
}

// Device and Below link to each other, while no link leads to Apart. The values are edited to 9
// after opening, so the cache and the driver's zero block differ in each of the four.
class PageValues : public FormsTest {
 protected:
  PageValues() {
    form.Numeric("One", data.At(0, 1));
    form.Numeric("Two", data.At(1, 1));
    form.Goto("Down", 2);
    const Block below = set.Form(2, "Below");
    below.Numeric("Three", data.At(2, 1));
    below.Goto("Up", 1);
    set.Form(3, "Apart").Numeric("Four", data.At(3, 1));
    Open();
    for (const char* prompt : Prompts) Edit(prompt, 9);
  }

  static std::vector<uint64_t> Cached() { return {ValueOf("One"), ValueOf("Two"), ValueOf("Three"), ValueOf("Four")}; }

  static constexpr const char* Prompts[] = {"One", "Two", "Three", "Four"};
};

// Saving follows the links from Device to Below, so bytes 0 to 2 are written, in one string
// because they share a store. Four is on the unlinked page: its byte stays 0 and its edit stays in
// the cache.
TEST_F(PageValues, SavingWritesEachVariableOnceAndKeepsOtherEdits) {
  EXPECT_EQ(SavePageValues(Page("Device").PageId), EFI_SUCCESS);
  EXPECT_EQ(driver.Routed.size(), 1);
  EXPECT_EQ(Unpack<uint32_t>(driver.Block), 0x00090909);
  EXPECT_THAT(Cached(), ElementsAre(9, 9, 9, 9));
}

// Reloading from Below also follows the link back up to Device, so three edits are dropped and
// that of Four stays. Syncing one control then asks the driver for that single byte.
TEST_F(PageValues, ReloadingIsNoChange) {
  EXPECT_EQ(ReloadPageValues(Page("Below").PageId), EFI_SUCCESS);
  EXPECT_THAT(Cached(), ElementsAre(0, 0, 0, 9));
  driver.Block[3] = 4;
  EXPECT_EQ(SyncControlValue(Control("Four")), EFI_SUCCESS);
  EXPECT_EQ(ValueOf("Four"), 4);
  EXPECT_TRUE(driver.Extracted.back().ends_with(u"&OFFSET=3&WIDTH=1"));
}

// Opens a form set and marks setup as running, so later changes to the forms arrive while they are
// in use.
class Changes : public FormsTest {
 protected:
  Changes() {
    form.Numeric("Level", data.At(0, 1)).Id(7).RefreshOn(OtherVendor).Interactive();
    form.Numeric("Named", set.NameValueStore(TestVendor).Named("Name", 1));
    form.Goto("Down", 2);
    driver.NamedValues[u"Name"] = u"01";
    Open();
    gPostStatus = PostStatus::InSetup;
  }

  // This initializer runs before the constructor's body, so the form exists by the time the set is
  // opened.
  const Block below = set.Form(2, "Below");
};

// Two updates are waiting and one call takes in both, so a second call finds nothing. The page
// must keep its id, because the links of other pages point to it.
TEST_F(Changes, AnUpdatedFormKeepsItsPageAndItsEdits) {
  const uint16_t page = Page("Below").PageId;
  Edit("Level", 5);
  Edit("Named", 6);
  below.SuppressIf(Expression::ValueOf(7) == 5).Info("Added");
  driver.Update(set);
  set.Form(3, "New").Goto("Back", 2);
  driver.Update(set);
  EXPECT_EQ(FindControlPrompted("Added"), nullptr);

  const size_t variables = VariableCount();
  EXPECT_EQ(ApplyHiiPackageNotifications(), EFI_SUCCESS);
  EXPECT_EQ(ApplyHiiPackageNotifications(), EFI_NOT_FOUND);
  EXPECT_THAT((std::vector{Control("Added").PageId, Control("Down").DestPageId, Control("Back").DestPageId}),
              testing::Each(page));
  // The stored Level is 0, so this condition holds only if the edit to 5 outlived the update.
  EXPECT_EQ(ConditionOf("Added"), ConditionResult::Suppressed);
  EXPECT_EQ(ValueOf("Named"), 6);
  EXPECT_EQ(VariableCount(), variables);
  EXPECT_EQ(DynamicPageCount(), 1);
}

TEST_F(Changes, QuestionsWithoutAStoreKeepValuesOfTheirOwn) {
  const auto update = [&] {
    driver.Update(set);
    ApplyHiiPackageNotifications();
  };
  below.Numeric("Size", {.Offset = 0xFFFF, .Width = 8});
  below.Numeric("Type", {.Offset = 0xFFFF});
  update();
  Edit("Size", 4096);
  Edit("Type", 1);
  // The new question comes ahead of the other two. Their values must stay with the questions and
  // not with the positions, or 4096 would end up in the wrong one.
  form.Numeric("In front", {.Offset = 0xFFFF});
  update();
  EXPECT_THAT((std::vector{ValueOf("In front"), ValueOf("Size"), ValueOf("Type")}), ElementsAre(0, 4096, 1));
}

TEST_F(Changes, UpdatesWithoutEndTakeNoMoreMemory) {
  const auto update = [&](int times) {
    for (int i = 0; i < times; ++i) {
      driver.Update(set);
      ApplyHiiPackageNotifications();
    }
    return pc.TakeCensus();
  };
  // The first update may allocate what is then kept. After it, 200 more must leave the census
  // unchanged.
  const Census settled = update(1);
  EXPECT_EQ(update(200), settled);
}

TEST_F(Changes, ARemovedFormSetGoesAndANewOneWaitsForTheNextSetup) {
  FormDriver late(2);
  FormSet lateSet(OtherVendor, "Late");
  lateSet.Form(1, "Form");
  late.Publish(lateSet);
  late.Update(lateSet);
  driver.Remove();
  ApplyHiiPackageNotifications();

  // The late form set was announced as well, so a page with a handle would mean that it was taken
  // in too early.
  for (const PageRecord* page : CurrentLists().Pages()) EXPECT_EQ(page->HiiHandle, nullptr);
  EXPECT_EQ(DynamicPageCount(), 0);
  // The removed question was registered for this event. Signalling it must not call a driver that
  // is gone.
  SignalEventGroup(OtherVendor);
  RefreshSignalledQuestions();
  EXPECT_THAT(driver.Calls, IsEmpty());

  Prepare();
  EXPECT_NE(FindPageTitled("Late"), nullptr);
}

// The form is updated first, so the question's registration for the event has to survive that. The
// signal itself changes nothing: the new value is read when the browser asks for signalled
// questions, and a second request finds none left.
TEST_F(Changes, ARefreshEventRereadsItsQuestionOnceTheBrowserIsFree) {
  driver.Update(set);
  ApplyHiiPackageNotifications();
  driver.Block[0] = 3;
  SignalEventGroup(OtherVendor);
  EXPECT_EQ(ValueOf("Level"), 0);

  RefreshSignalledQuestions();
  RefreshSignalledQuestions();
  EXPECT_EQ(ValueOf("Level"), 3);
  EXPECT_THAT(driver.Calls, ElementsAre("CHANGING 7 = 3", "CHANGED 7 = 3"));
}

}  // namespace
}  // namespace foyer::test
