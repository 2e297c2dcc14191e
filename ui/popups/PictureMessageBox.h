// The message box for confirmations that need room: a picture with a scrolling text over it, and buttons under it.
#pragma once

#include <optional>

#include "ui/popups/Popup.h"
#include "ui/widgets/ScrollBar.h"

namespace foyer {

/// The low four bits of a picture box's type choose its buttons; any other value shows none.
enum class PictureBoxType : uint8_t { NoButtons = 0, Ok = 1, OkCancel = 2, YesNo = 3, UpdateCancel = 4 };

/// What a picture box answers. Esc, Enter on the second button and the close button all decline.
inline constexpr uint16_t PictureBoxFirstButton = 1;
inline constexpr uint16_t PictureBoxSecondButton = 0;

/// Ready for use once initialized on a running screen. It opens with the second button focused, so that Enter alone
/// declines; a single button is always focused, and Enter takes it.
class UiPictureMessageBox : public UiPopup {
 public:
  /// Copies the texts and centres the box. With a header the text stands under a heading and two rules. An indent
  /// starts every line that continues a paragraph broken at a blank with that many blanks.
  EFI_STATUS Initialize(std::u16string_view title, std::u16string_view text, std::optional<std::u16string_view> header,
                        size_t indent, uint8_t type);

  EFI_STATUS Draw() override;
  /// EFI_ABORTED once the box has closed.
  EFI_STATUS HandleAction(ActionRecord& action) override;

  uint16_t Answer() const { return answer_; }
  /// The lines of the wrapped text that are in view.
  const ScrollWindow& Lines() const { return lines_; }
  bool Scrolls() const { return scrolling_; }

 private:
  static constexpr size_t MaximumButtons = 2;

  EFI_STATUS TakePicture();
  EFI_STATUS PaintHeader(Canvas picture) const;
  EFI_STATUS WrapLines();
  void PlaceButtons();
  void PlaceScrollBar();
  EFI_STATUS DrawButtons();
  EFI_STATUS DrawHeaderRules() const;
  EFI_STATUS DrawLines() const;
  EFI_STATUS HandleKey(UiActionCode code, EFI_STATUS buttonStatus);
  void Choose(uint16_t answer);
  size_t FocusedButton() const;

  String text_;
  String header_;
  bool hasHeader_ = false;
  size_t indent_ = 0;
  uint8_t type_ = 0;

  GraphicsLayer picture_{AfterFlush::Hide};
  std::array<UiButton, MaximumButtons> buttons_;
  size_t buttonCount_ = 0;
  UiScrollBar scrollBar_;
  bool scrolling_ = false;
  bool secondFocused_ = true;
  bool done_ = false;
  uint16_t answer_ = PictureBoxSecondButton;

  /// In cells of 8 pixels.
  size_t lineWidth_ = 0;
  /// Each line ends with a line feed.
  String wrapped_;
  ScrollWindow lines_;
};

/// Shows the box until it closes, and puts the button chosen into `*result`. A null text shows nothing and answers
/// EFI_UNSUPPORTED. A box that cannot be shown answers its failure, and declines.
EFI_STATUS ShowPictureMessageBox(const CHAR16* title, const CHAR16* text, const CHAR16* header, uint16_t* result,
                                 uint64_t indent, uint8_t type);

}  // namespace foyer
