// What the tests of the form engine start from: one driver, whose form set has a buffer store and an empty form.
#pragma once

#include <gmock/gmock.h>

#include "browser/data/Caches.h"
#include "browser/data/Defaults.h"
#include "browser/forms/Callbacks.h"
#include "browser/forms/Conditions.h"
#include "browser/forms/FormSets.h"
#include "tests/firmware/Machine.h"
#include "tests/support/FormDriver.h"
#include "tests/support/FormEngine.h"

namespace foyer::test {

using testing::ElementsAre;
using testing::IsEmpty;
using tools::Block;
using tools::Expression;
using tools::FormSet;
using tools::Item;
using tools::Op;
using tools::VarStore;

// The members are built before the constructor's body runs, so the driver and its empty form exist
// before the firmware starts. The form set is not published here: a test fills the form first and
// then calls Open.
class FormsTest : public testing::Test {
 protected:
  FormsTest() {
    pc.StartFirmware();
    StartFormEngine();
  }

  /// Publishes `set`, and prepares everything that has been published.
  void Open() {
    driver.Publish(set);
    Prepare();
  }

  static void Prepare() {
    // A failed ASSERT leaves only this function, so the calling test runs on with whatever was
    // prepared up to then.
    ASSERT_EQ(ParseAllFormSets(), EFI_SUCCESS);
    ASSERT_EQ(LoadDefaults(), EFI_SUCCESS);
    ASSERT_EQ(LoadVariableCache(&gStandardDefaultsCache), EFI_SUCCESS);
  }

  static const PageRecord& Page(const std::string& title) { return Found(FindPageTitled(title), title); }
  static const ControlRecord& Control(const std::string& prompt) { return Found(FindControlPrompted(prompt), prompt); }
  static ConditionResult ConditionOf(const std::string& prompt) { return CheckControlCondition(Control(prompt)); }

  static Bytes BytesIn(const std::string& prompt, VariableCache& cache = gValueCache) {
    const QuestionField field = GetQuestionField(Control(prompt));
    Bytes bytes(field.Width);
    cache.ReadField(field.Variable, field.Offset, bytes);
    return bytes;
  }

  static uint64_t ValueOf(const std::string& prompt, VariableCache& cache = gValueCache) {
    // A field narrower than eight bytes gives its plain number: four bytes of 0xEE read as
    // 0xEEEEEEEE.
    return Unpack<uint64_t>(BytesIn(prompt, cache));
  }

  /// Writes the cache, as a control does before it calls its driver back.
  static EFI_STATUS Edit(const std::string& prompt, Bytes value) {
    const QuestionField field = GetQuestionField(Control(prompt));
    // Fits the value to the field: the number 1 arrives as eight packed bytes, of which a one-byte
    // field keeps the first, and a shorter value is filled up with zeros.
    value.resize(field.Width);
    // Has to come before the write, or the snapshot would hold the new value.
    SnapshotControlValue(&Control(prompt));
    return SetCachedField(field.Variable, field.Offset, value);
  }

  static EFI_STATUS Edit(const std::string& prompt, uint64_t value) { return Edit(prompt, Pack(value)); }

  uint64_t DynamicPageCount() const { return pc.Nvram.As<uint64_t>(u"DynamicPageCount"); }

  Machine pc;
  FormDriver driver;
  // Must stay above data and form, whose initialisers call it.
  FormSet set{TestVendor, "Device", "About the device."};
  const VarStore data = set.BufferStore("Data", TestVendor, 64);
  const Block form = set.Form(1, "First");

 private:
  template <typename Record>
  static const Record& Found(const Record* record, const std::string& name) {
    // Throwing puts the missing title or prompt into the test's failure.
    if (record == nullptr) throw std::runtime_error("nothing is called " + name);
    return *record;
  }
};

}  // namespace foyer::test
