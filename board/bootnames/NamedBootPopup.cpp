#include "board/bootnames/NamedBootPopup.h"

#include <algorithm>
#include <array>

#include "assets/Pictures.h"
#include "board/bootnames/NamedBoot.h"
#include "core/boot/Launch.h"
#include "core/lib/Event.h"
#include "core/lib/HiiString.h"
#include "core/lib/Print.h"
#include "core/lib/Services.h"
#include "core/lib/Variable.h"
#include "graphics/FvImage.h"
#include "graphics/raster/Primitives.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "platform/SetupVariable.h"
#include "strings/Tokens.h"
#include "ui/ModalLoop.h"
#include "ui/UiObject.h"
#include "ui/popups/PopupScreen.h"

namespace foyer {
namespace {

constexpr Color ScreenColor = 0x1D1D1D;
constexpr TextStyle Ink = {.Font = {18, 18},
                           .Flags = TextLayoutFlags::Left | TextLayoutFlags::Top | TextLayoutFlags::Blend,
                           .Foreground = 0xF5F5F5,
                           .Background = TransparentColorKey};

constexpr int ColumnWidth = 197;
constexpr int WindowSize = 4;
constexpr int DeviceTop = 250;
constexpr int ArrowBottom = 476;
constexpr Rect PromptBox = {70, 135, 500, 50};
constexpr int NameStripTop = 486;
constexpr int NameStripHeight = 50;
constexpr Point CountdownAt = {610, 680};
/// The rule under the backdrop's band keeps this far from both sides of the screen.
constexpr int RuleInset = 70;
constexpr int RuleY = 117;
constexpr int RuleHeight = 2;
constexpr Color RuleColor = 0x1F5360;
constexpr int CountdownHeight = 35;

constexpr int PressedUpAlpha = 127;
constexpr int PressedDownAlpha = 178;
constexpr uint16_t UpFadeSteps = 5;
constexpr uint16_t DownFadeSteps = 3;

/// By device kind; a kind the table lacks is shown as a disk.
constexpr std::array<const EFI_GUID*, 4> DevicePictures = {&Picture::NamedBootDisk, &Picture::NamedBootUsb,
                                                           &Picture::NamedBootCard, &Picture::NamedBootFile};

struct PopupEntry {
  uint8_t Kind = 0;
  char16_t Name[51] = {};
  GraphicsLayer Layer{AfterFlush::Hide};
};

class NamedBootPopup final : public UiObject {
 public:
  EFI_STATUS Initialize(uint16_t count, uint8_t seconds, uint16_t defaultIndex, std::span<const NamedBootSlot> slots);
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

  uint16_t Chosen() const { return chosen_; }

 private:
  static void TimerNotify(EFI_EVENT event, void* context);

  int FirstColumn() const { return (gGraphicsScreen.Width - ColumnWidth * VisibleCount()) / 2; }
  int VisibleCount() const { return std::min<int>(count_, WindowSize); }
  int ColumnOf(uint16_t entry) const { return FirstColumn() + ColumnWidth * (entry - first_); }

  EFI_STATUS MakeLayers();
  void DrawNames();
  void DrawArrows();
  void DrawCountdown();
  void ArmCountdown();
  void StopCountdown();
  void MoveTo(uint16_t entry);
  void Flash(GraphicsLayer& lit, int alpha);
  EFI_STATUS OnTick();
  EFI_STATUS OnKey(UiActionCode code);
  EFI_STATUS OnMouse(const ActionRecord& action);

  uint16_t chosen_ = 0;
  uint16_t highlighted_ = 0;
  uint16_t count_ = 0;
  uint16_t first_ = 0;
  uint16_t last_ = WindowSize - 1;
  bool arrowsShown_ = false;
  uint16_t upFade_ = 0;
  uint16_t downFade_ = 0;
  bool onUp_ = false;
  bool onDown_ = false;
  bool drawn_ = false;
  GraphicsLayer background_{AfterFlush::Hide};
  GraphicsLayer up_{AfterFlush::Hide}, upLit_{AfterFlush::Hide}, down_{AfterFlush::Hide}, downLit_{AfterFlush::Hide};
  GraphicsLayer mark_{AfterFlush::Hide}, names_{AfterFlush::Hide}, prompt_{AfterFlush::Hide};
  std::array<PopupEntry, NamedBootSlotCount> entries_;
  /// Written by the notification as well as here.
  volatile uint8_t seconds_ = 0;
  Event timer_;
  GraphicsLayer countdown_{AfterFlush::Hide};
};

EFI_STATUS NamedBootPopup::Initialize(uint16_t count, uint8_t seconds, uint16_t defaultIndex,
                                      std::span<const NamedBootSlot> slots) {
  count_ = std::min<uint16_t>(count, NamedBootSlotCount);
  chosen_ = highlighted_ = std::min<uint16_t>(defaultIndex, count_ - 1);
  seconds_ = seconds;
  first_ = highlighted_ >= WindowSize ? highlighted_ - (WindowSize - 1) : 0;
  last_ = first_ + WindowSize - 1;
  arrowsShown_ = count_ > WindowSize;
  uint16_t entry = 0;
  for (const NamedBootSlot& slot : slots) {
    if (slot.Name[0] == 0 || entry == count_) continue;
    entries_[entry].Kind = slot.Kind;
    StrCpy(entries_[entry].Name, FieldText(slot.Name));
    ++entry;
  }
  return MakeLayers();
}

EFI_STATUS NamedBootPopup::MakeLayers() {
  TRY(background_.Allocate(gGraphicsScreen.Size()));
  background_.KeyTransparent = false;
  FillRect(background_.Pixels(), gGraphicsScreen.Bounds(), ScreenColor);
  const FvImage backdrop = LoadFvImage(Picture::NamedBootBackdrop);
  BlendPixelRect(background_.Pixels(), {0, 0}, backdrop.Pixels, backdrop.HasAlpha);
  FillRect(background_.Pixels(), {RuleInset, RuleY, gGraphicsScreen.Width - 2 * RuleInset, RuleHeight}, RuleColor);

  mark_.ShowPicture(Picture::NamedBootMark);
  for (uint16_t i = 0; i < count_; ++i) {
    PopupEntry& entry = entries_[i];
    entry.Layer.ShowPicture(*DevicePictures[entry.Kind < DevicePictures.size() ? entry.Kind : 0]);
  }
  TRY(names_.Allocate({gGraphicsScreen.Width, NameStripHeight}));
  names_.Position = {0, NameStripTop};
  TRY(prompt_.Allocate(PromptBox.Size()));
  prompt_.Position = PromptBox.Origin();
  FillRect(prompt_.Pixels(), Rect::At({}, PromptBox.Size()), ScreenColor);
  TRY(RenderTextBitmap(prompt_.Pixels(), HiiGetString(Str::NamedBootPrompt), Ink));
  if (arrowsShown_) {
    up_.ShowPicture(Picture::NamedBootUp);
    upLit_.ShowPicture(Picture::NamedBootUpLit);
    down_.ShowPicture(Picture::NamedBootDown);
    downLit_.ShowPicture(Picture::NamedBootDownLit);
    const int x0 = FirstColumn();
    up_.Position = upLit_.Position = {(x0 - up_.Width()) / 2, ArrowBottom - up_.Height()};
    down_.Position = downLit_.Position = {x0 + ColumnWidth * VisibleCount() + (x0 - down_.Width()) / 2,
                                          ArrowBottom - down_.Height()};
  }
  TRY(countdown_.Allocate({gGraphicsScreen.Width - CountdownAt.X, CountdownHeight}));
  countdown_.Position = CountdownAt;
  countdown_.KeyTransparent = false;
  return EFI_SUCCESS;
}

void NamedBootPopup::DrawNames() {
  Canvas strip = names_.Pixels();
  FillRect(strip, Rect::At({}, strip.Size()), ScreenColor);
  TextStyle centred = Ink;
  centred.Flags = TextLayoutFlags::Center | TextLayoutFlags::Top | TextLayoutFlags::Blend;
  for (uint16_t i = first_; i <= last_ && i < count_; ++i) {
    RenderTextBitmap(strip.Region({ColumnOf(i), 0, ColumnWidth, NameStripHeight}), FieldText(entries_[i].Name),
                     centred);
  }
  BringLayerToTop(names_);
}

void NamedBootPopup::DrawArrows() {
  if (!arrowsShown_) return;
  if (first_ != 0) BringLayerToTop(onUp_ || upFade_ > 0 ? upLit_ : up_);
  if (last_ < count_ - 1) BringLayerToTop(onDown_ || downFade_ > 0 ? downLit_ : down_);
}

/// Called with drawing kept from the notification, or by it.
void NamedBootPopup::DrawCountdown() {
  Canvas line = countdown_.Pixels();
  FillRect(line, Rect::At({}, line.Size()), ScreenColor);
  const String text = seconds_ > 0 ? Format(HiiGetString(Str::NamedBootCountdown), seconds_).ValueOr()
                                   : HiiGetString(Str::NamedBootNow);
  RenderTextBitmap(line, text, Ink);
  BringLayerToTop(countdown_);
}

// Every layer hides once it has been shown, so each pass shows again those that belong on the screen.
EFI_STATUS NamedBootPopup::Draw() {
  BringLayerToTop(background_);
  // The mark lies under the pictures: its ring shows around the marked device.
  mark_.Position = {ColumnOf(highlighted_), DeviceTop};
  BringLayerToTop(mark_);
  for (uint16_t i = first_; i <= last_ && i < count_; ++i) {
    entries_[i].Layer.Position = {ColumnOf(i), DeviceTop};
    BringLayerToTop(entries_[i].Layer);
  }
  DrawNames();
  BringLayerToTop(prompt_);
  DrawArrows();
  if (seconds_ > 0 && (timer_ || !drawn_)) DrawCountdown();
  // The notification draws the line, so it may only start once the line's layer is on the screen.
  if (!std::exchange(drawn_, true)) ArmCountdown();
  return EFI_SUCCESS;
}

void NamedBootPopup::ArmCountdown() {
  if (seconds_ == 0) return;
  timer_ = CreateTimerEvent(TimerNotify, this, TimerPeriodic, Seconds(1), TPL_NOTIFY).ValueOr();
}

void NamedBootPopup::StopCountdown() { timer_.Close(); }

void NamedBootPopup::TimerNotify(EFI_EVENT, void* context) {
  auto& popup = *static_cast<NamedBootPopup*>(context);
  if (popup.seconds_ > 0) popup.seconds_ = popup.seconds_ - 1;
  DrawFromTimer([&popup] { popup.DrawCountdown(); });
}

void NamedBootPopup::MoveTo(uint16_t entry) {
  highlighted_ = entry;
  if (highlighted_ > last_) {
    last_ = highlighted_;
    first_ = highlighted_ - (WindowSize - 1);
  } else if (highlighted_ < first_) {
    first_ = highlighted_;
    last_ = highlighted_ + (WindowSize - 1);
  }
}

void NamedBootPopup::Flash(GraphicsLayer& lit, int alpha) {
  lit.LayerAlphaOn = true;
  lit.LayerAlpha = alpha;
}

EFI_STATUS NamedBootPopup::OnTick() {
  if (timer_ && seconds_ == 0) {
    StopCountdown();
    return EFI_ABORTED;
  }
  for (auto [fade, lit] : {std::pair{&upFade_, &upLit_}, std::pair{&downFade_, &downLit_}}) {
    if (*fade == 0) continue;
    lit->LayerAlpha = (10 - *fade) * 2550 / 100;
    --*fade;
    return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}

EFI_STATUS NamedBootPopup::OnKey(UiActionCode code) {
  StopCountdown();
  switch (code) {
    case ActionEscape: return EFI_ABORTED;
    case ActionEnter: chosen_ = highlighted_; return EFI_ABORTED;
    case ActionLeft:
      if (highlighted_ > 0) MoveTo(highlighted_ - 1);
      break;
    case ActionRight:
      if (highlighted_ + 1 < count_) MoveTo(highlighted_ + 1);
      break;
    case ActionHome: MoveTo(0); break;
    case ActionEnd: MoveTo(count_ - 1); break;
    default: break;
  }
  return EFI_SUCCESS;
}

EFI_STATUS NamedBootPopup::OnMouse(const ActionRecord& action) {
  const UiActionCode code = action.Code();
  if (code == ActionEscape) {
    StopCountdown();
    return EFI_ABORTED;
  }
  const bool click = code == ActionMouseClick;
  if (arrowsShown_) {
    upLit_.LayerAlphaOn = downLit_.LayerAlphaOn = false;
    if (action.IsMouseIn(down_.Bounds())) {
      onDown_ = true;
      if (click) {
        Flash(downLit_, PressedDownAlpha);
        downFade_ = DownFadeSteps;
        if (highlighted_ + 1 < count_) MoveTo(highlighted_ + 1);
      }
      StopCountdown();
      return EFI_SUCCESS;
    }
    if (action.IsMouseIn(up_.Bounds())) {
      onUp_ = true;
      if (click) {
        Flash(upLit_, PressedUpAlpha);
        upFade_ = UpFadeSteps;
        if (highlighted_ > 0) MoveTo(highlighted_ - 1);
      }
      StopCountdown();
      return EFI_SUCCESS;
    }
    if (onUp_ || onDown_) {
      onUp_ = onDown_ = false;
      StopCountdown();
      return EFI_SUCCESS;
    }
  }
  for (uint16_t i = first_; i <= last_ && i < count_; ++i) {
    if (!action.IsMouseIn(entries_[i].Layer.Bounds())) continue;
    highlighted_ = i;
    StopCountdown();
    if (!click) return EFI_SUCCESS;
    chosen_ = i;
    return EFI_ABORTED;
  }
  return EFI_UNSUPPORTED;
}

EFI_STATUS NamedBootPopup::HandleAction(ActionRecord& action) {
  if (action.IsTimer()) return OnTick();
  if (action.IsKey()) return OnKey(action.Code());
  if (action.IsMouse()) return OnMouse(action);
  return EFI_UNSUPPORTED;
}

struct OfferedEntries {
  uint16_t Count = 0;
  uint16_t DefaultIndex = 0;
};

/// Loads the page's slots anew, from the variables of the devices that are present.
OfferedEntries MatchPresentDevices(NamedBootProtocol& page) {
  OfferedEntries offered;
  for (uint8_t slot = 0; slot < NamedBootSlotCount; ++slot) {
    page.Slots[slot] = {};
    const auto record = ReadNamedBootRecord(slot);
    if (!record || Failed(MatchNamedBootEntry(*record, page.Slots[slot]))) continue;
    if (IsDefaultNamedBootRecord(*record)) offered.DefaultIndex = offered.Count;
    ++offered.Count;
  }
  return offered;
}

}  // namespace

uint16_t RunNamedBootPopup(uint16_t count, uint8_t seconds, uint16_t defaultIndex) {
  const auto* page = LocateProtocol<NamedBootProtocol>();
  if (page == nullptr || count == 0) return count;
  const PopupScreen screen;
  if (Failed(screen.Status())) return count;
  auto popup = Make<NamedBootPopup>();
  if (!popup || Failed((*popup)->Initialize(count, seconds, defaultIndex, page->Slots))) return count;
  if (Failed(RunModal(**popup, PageClock::Stopped))) return count;
  return (*popup)->Chosen();
}

EFI_STATUS NamedBootPopupHook() {
  NamedBootProtocol* page = TRY(RequireProtocol<NamedBootProtocol>());
  const SetupVariable setup = TRY(ReadVariable<SetupVariable>(SetupVariableName, SetupVariableGuid));
  if (setup.NamedBootPopup == 0) return EFI_SUCCESS;
  const uint8_t seconds = setup.NamedBootCountdown == 1 ? setup.NamedBootSeconds : 0;
  const OfferedEntries offered = MatchPresentDevices(*page);
  if (offered.Count == 0) return EFI_SUCCESS;
  const uint16_t chosen = RunNamedBootPopup(offered.Count, seconds, offered.DefaultIndex);
  if (chosen >= offered.Count) return EFI_SUCCESS;
  // The chosen entry is the chosen-th used slot.
  uint16_t entry = 0;
  for (const NamedBootSlot& slot : page->Slots) {
    if (slot.Name[0] == 0) continue;
    if (entry++ == chosen) {
      LaunchBootMenuEntry(slot.Index, LegacyGroups::Expanded);
      break;
    }
  }
  return EFI_SUCCESS;
}

}  // namespace foyer
