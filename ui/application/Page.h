// One page of setup: its frames, and the order in which they get to see an action.
#pragma once

#include <array>

#include "ui/application/Frame.h"

namespace foyer {

class UiMemo;

/// Which part of the page the keyboard is on. Tab goes through them in this order.
enum class HeaderFocus : uint8_t { MainFrame, HelpText, LanguageSelector, Clock };

class UiPage : public UiObject {
 public:
  EFI_STATUS Initialize(const PageRecord& record);
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  void MarkRetired() override;

  UiFrame& Frame(FrameKind kind) { return frames_[std::to_underlying(kind)]; }
  UiFrame& MainFrame() { return Frame(FrameKind::Items); }
  UiMemo& HelpMemo() { return *help_; }

  /// Some control has a popup or an edit open.
  bool HasActiveEdit() { return OpenFrame() != nullptr; }
  /// The control of the main frame that stands for the same question as `record`, or null.
  UiControl* FindControlObject(const ControlRecord& record);

  /// What Esc does on a sub-page; an inconsistent page is not left. False when there is no parent to go to.
  bool GoToParent();

  /// Puts the kept "System Language" question into the header, once there is one.
  EFI_STATUS AddLanguageSelector();

  /// A copy of the record's head.
  PageHead Record = {};

 private:
  EFI_STATUS FillFrame(UiFrame& frame, const PageRecord& record);
  UiFrame* OpenFrame();
  /// The one control of a frame other than the main one, or null.
  UiControl* Widget(FrameKind kind) { return Frame(kind).FocusedControl(); }
  void UpdateHelp();
  EFI_STATUS Route(ActionRecord& action);
  HeaderFocus NextHeaderFocus();
  EFI_STATUS HandleHeaderFocusKey(UiActionCode code);

  std::array<UiFrame, std::extent_v<decltype(ScreenLayout::FrameTable)>> frames_;
  UiMemo* help_ = nullptr;
};

}  // namespace foyer
