// Message boxes, the popup window under them, and the widgets in them.
#include <gmock/gmock.h>

#include "core/lib/HiiString.h"
#include "graphics/Layout.h"
#include "graphics/screen/FixedLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/Font.h"
#include "platform/uefi/SystemTable.h"
#include "strings/Tokens.h"
#include "tests/firmware/Machine.h"
#include "tests/support/ScreenText.h"
#include "ui/popups/MessageBox.h"
#include "ui/widgets/Button.h"

namespace foyer::test {
namespace {

class Popups : public testing::Test {
 protected:
  Popups() { pc.EnterSetup(); }

  Machine& Ask(MessageBoxType type, std::u16string message = u"Sure?") {
    answer.reset();
    return pc.Run([=, this] { answer = AskMessageBox(u"Question", message, type).ValueOr(NoButton); });
  }

  /// All but the strip with the clock.
  std::vector<uint32_t> Picture() const { return pc.Display.Capture(0, 0, 1024, 730); }

  Machine pc;
  std::optional<int> answer;
};

TEST_F(Popups, KeysChooseAButton) {
  using enum MessageBoxType;
  const std::tuple<MessageBoxType, std::vector<Key>, int> cases[] = {
      {YesNo, {Key::Left, Key::Enter}, 0},
      {YesNo, {Key::Right, Key::Right, Key::Enter}, 1},
      {YesNoPreferNo, {Key::Enter}, 1},
      {YesNoPreferNo, {Key::Left, Key::Enter}, 0},
      {OkCancel, {Key::Esc}, 1},
      {Information, {Key::Right, Key::Enter}, 0},
      {TextOnly, {Key::Enter, Key::Esc}, 1},
  };
  for (const auto& [type, keys, expected] : cases) {
    Ask(type);
    for (const Key key : keys) {
      EXPECT_FALSE(answer);
      pc.Press(key);
    }
    EXPECT_EQ(answer, expected) << int{std::to_underlying(type)};
  }
}

TEST_F(Popups, TheMouseChoosesAndEnterMeansTheLitButton) {
  Ask(MessageBoxType::YesNo).Click(u"No");
  EXPECT_EQ(answer, 1);
  Ask(MessageBoxType::YesNo).RightClick();
  EXPECT_EQ(answer, 1);
  Ask(MessageBoxType::YesNoPreferNo);
  pc.MoveMouse(FindText(u"Yes")->Area.Center()).Press({Key::Right, Key::Enter});
  EXPECT_EQ(answer, 1) << "the resting pointer does not overrule the keys";
}

TEST_F(Popups, NestedOnesLeaveTheScreenAsTheyFoundIt) {
  const auto page = Picture();
  Ask(MessageBoxType::Ok);
  const auto outer = Picture();
  Ask(MessageBoxType::YesNo, u"A box that is a good deal wider than the one under it,\nand taller")
      .Press(Key::Right, 3);
  EXPECT_EQ(gUiOpenWindowCount, 2U);
  pc.Press(Key::Esc);
  EXPECT_TRUE(Picture() == outer);
  pc.Press(Key::Esc);
  EXPECT_TRUE(Picture() == page);
  EXPECT_EQ(gUiOpenWindowCount, 0U);
}

TEST_F(Popups, AHugeMessageWrapsAndScrollsWithinTheScreen) {
  std::u16string message = u"Beginning";
  for (int word = 0; word < 2000; ++word) message += u" word";
  Ask(MessageBoxType::Ok, message + u" Finish");
  EXPECT_TRUE(pc.Shows(u"Question") && pc.Shows(u"Beginning") && pc.Shows(u"Ok"));
  EXPECT_TRUE(pc.Drag({952, 130}, {952, 767}).Shows(u"Finish"));
}

ActionRecord MouseAt(Point position, MouseEvent event = MouseEvent::None) {
  return {.Kind = UiActionKind::Mouse, .Mouse = {true, position, event}};
}

TEST_F(Popups, AButtonLightsUpOnceAndFiresOnlyWhenItIsMeant) {
  int fired = 0;
  UiButton button;
  button.SetPosition({10, 10});
  button.SetDimensions({50, 20});
  button.SetCallback([&fired] { ++fired; });
  const auto takes = [&button](ActionRecord action) { return button.HandleAction(action) == EFI_SUCCESS; };
  const ActionRecord enter = {.Kind = UiActionKind::Key, .Key = {.UnicodeChar = CHAR_CARRIAGE_RETURN}};

  EXPECT_FALSE(takes(enter) || takes(MouseAt({60, 10}, MouseEvent::Click)));
  EXPECT_TRUE(takes(MouseAt({59, 29})));
  EXPECT_FALSE(takes(MouseAt({20, 20})));
  EXPECT_TRUE(takes(enter) && takes(MouseAt({10, 10}, MouseEvent::Click)) && takes(MouseAt({9, 10})));
  EXPECT_FALSE(takes(enter));
  button.SetFlags(ButtonFlags::Disabled, true);
  EXPECT_FALSE(takes(MouseAt({10, 10}, MouseEvent::Click)));
  EXPECT_EQ(fired, 2);
}

TEST_F(Popups, AButtonWhosePictureIsMissingIsDrawnInstead) {
  const EFI_GUID faces[] = {ActiveLayout().PopupButtonImages[0], "00000000-1111-2222-3333-444444444444"_guid};
  UiButton button;
  button.SetFaces(faces);
  button.SetPosition({300, 500});
  button.SetText(u"Still here");
  button.SetFocus(true);
  EXPECT_EQ(button.Draw(), EFI_SUCCESS);
  UpdateScreen();
  EXPECT_EQ(pc.Display.Pixel(button.Bounds.Center().X, 501), ButtonColors().InnerOutline);
}

TEST_F(Popups, AScrollBarCopesWithAnyRange) {
  UiScrollBar bar;
  bar.SetPosition({300, 300});
  ScrollWindow window;
  bar.SetCallback([&window](const ScrollEvent& event) { window.Follow(event); });
  for (const int height : {0, 40, 400}) {
    for (const int total : {0, 3, 2'000'000'000}) {
      window = {.First = total / 2, .Visible = 10, .Total = total};
      bar.SetDimensions({25, height});
      bar.SetRange(window);
      EXPECT_EQ(bar.Draw(), EFI_SUCCESS);
      ActionRecord click = MouseAt({310, 590}, MouseEvent::Click);
      bar.HandleAction(click);
    }
  }
  EXPECT_NEAR(window.First, 1.5e9, 0.1e9);
  UpdateScreen();
}

/// The date and time picker's and the fan editor's buttons keep the width of their picture, whatever their word; the
/// message boxes' buttons fit theirs.
TEST(PopupButtons, HoldTheirWordsInEveryLanguage) {
  // The font is widest for the pictures at 1024x768.
  constexpr int Clearance = 4;
  constexpr Str Words[] = {Str::Ok, Str::Cancel, Str::Apply, Str::FanDiscard, Str::FanApply, Str::FanExit};
  const std::string_view languages[] = {"en-US", "zh-chs", "zh-cht", "es-ES", "de-DE", "ru-RU", "ko-KR", "ja-JP"};
  for (const std::string_view language : languages) {
    Machine pc;
    pc.Nvram.SetPlatformLanguage(language);
    pc.EnterSetup().Run([language, &Words] {
      UiButton button;
      button.SetFaces(ActiveLayout().PopupButtonImages);
      for (const Str word : Words) {
        const String text = HiiGetString(word);
        EXPECT_LE(GetStringPixelWidth(text.View(), button.Font()) + 2 * Clearance, button.Bounds.Width)
            << language << ", text " << static_cast<int>(word);
      }
    });
  }
}

}  // namespace
}  // namespace foyer::test
