// The fan-curve editor's screen: a column of tabs, a row of modes, the graph with its drag points, and the command
// buttons. Its drawing and its input live in two files.
#pragma once

#include <array>
#include <optional>
#include <utility>

#include "board/fan/FanSettings.h"
#include "strings/Tokens.h"
#include "ui/popups/DialogWindow.h"

namespace foyer {

/// Positions and sizes for one screen mode.
struct FanTuningLayout {
  uint32_t Width;
  uint32_t Height;
  /// Normal, highlighted and grabbed, for P1 to P5.
  std::array<std::array<EFI_GUID, 3>, FanDragPointCount> PointImages;
  Point Graph;
  Extent PlotSize;
  int Border;
  int LeftMargin;
  int BottomMargin;
  int TabPitch;
  int ButtonSideMargin;
  int ButtonTopMargin;
  int TabInset;
  int FirstTabY;
  FontSize TabFont;
  int SourceButtonsY;
  int SourceButtonSpacing;
  int ModeButtonsY;
  int ModeButtonHeight;
  int ModeButtonGap;
  int ModeButtonSideMargin;
  int ModeDividerWidth;
  int ModeTextInset;
  Rect Description;
  FontSize DescriptionFont;
  Point CommandRow;
  FontSize AxisFont;
  int LegendY;
  FontSize LegendFont;
  Rect Separator;
  std::array<Pixel, 7> SeparatorColumns;
  FontSize ModeFont;
  FontSize LargestModeFont;
  Rect SidePanel;
  std::array<int, 4> SidePanelShape;
};

/// The element that the keys work on.
enum class FanFocusArea : uint32_t {
  Tabs = 1,
  Modes = 2,
  Sources = 3,
  Point = 4,
  GrabbedPoint = 5,
  Discard = 11,
  Apply = 12,
  Exit = 13,
};

/// Layers that, like the window under them, are shown by each Draw and hide after each update.
template <size_t Count>
std::array<GraphicsLayer, Count> MakeHidingLayers() {
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return std::array<GraphicsLayer, Count>{((void)I, GraphicsLayer{AfterFlush::Hide})...};
  }(std::make_index_sequence<Count>());
}

class FanTuningScreen : public UiDialogWindow {
 public:
  /// Reads the settings; a screen that could not read them must not run.
  [[nodiscard]] EFI_STATUS Initialize();
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

  /// What became of writing the settings when the user left.
  EFI_STATUS SaveStatus() const { return saveStatus_; }

 private:
  struct SourceButton {
    Str Token;
    String Text;
    UiButton Button;
  };

  // Drawing.
  EFI_STATUS MakeOnce();
  void DrawFanGraphAxes();
  EFI_STATUS DrawFanGraphFrame();
  EFI_STATUS MakeAxisLabels();
  void DrawPlot();
  void DrawFanCurveLine(Canvas plot, const FanCurvePixels& curve, Color color) const;
  void DrawFanPointArea();
  void DrawFanPoints();
  EFI_STATUS MakeLegend();
  void DrawFanPointLegend();
  Point LegendBoxPosition(size_t k) const;
  EFI_STATUS MakeSidePanel();
  EFI_STATUS MakeSeparator();
  EFI_STATUS SetFanButtonFaces(UiButton& button, Rect area, const GraphicsLayer& ground);
  EFI_STATUS CreateFanTabs();
  void DrawFanTabs();
  EFI_STATUS CreateFanModeButtons();
  void DrawFanModeButtons();
  EFI_STATUS CreateFanSourceButtons();
  void DrawFanSourceButtons();
  EFI_STATUS MakeDescription();
  EFI_STATUS CreateFanCommandButtons();
  void DrawFanCommandButtons();
  EFI_STATUS MakeHelpBox();
  void DrawFanHelpText();
  bool InCustomize() const { return settings_.Current().Mode == ModeCustomize; }
  bool ShowsPermittedArea() const {
    return InCustomize() && focus_ == FanFocusArea::GrabbedPoint && area_.HasPixels() && plot_.HasPixels();
  }

  // Input.
  EFI_STATUS FanDiscardButtonKey(ActionRecord& action);
  EFI_STATUS FanApplyButtonKey(ActionRecord& action);
  EFI_STATUS FanExitButtonAction(ActionRecord& action);
  EFI_STATUS CommandButtonKey(ActionRecord& action, UiButton& button, FanFocusArea own);
  EFI_STATUS FanTabFocusKey(ActionRecord& action);
  EFI_STATUS FanModeButtonKey(ActionRecord& action);
  EFI_STATUS FanSourceButtonKey(ActionRecord& action);
  EFI_STATUS FanPointAction(ActionRecord& action);
  EFI_STATUS DragFanPoint(const ActionRecord& action, size_t k);
  EFI_STATUS FanPointRowKey(UiActionCode code);
  EFI_STATUS MoveFanPointByKey(UiActionCode code);
  EFI_STATUS FanTuningExit();
  void ConfirmTabChange();
  void SelectFanTab(size_t tab);
  void UpFromCommandRow();
  void EnterCommandRow();
  void GoToTabColumn();
  void FocusFanPointRow();
  void FocusModeButtons(uint16_t button, bool refresh);
  void FocusSourceButtons();
  void HighlightFanTabs();
  void HighlightFanModeButtons();
  void HighlightFanSourceButtons();
  void HighlightFanPoints();
  void ClearCommandHighlights();
  void RecomputeModified();
  void PlaceAllFanPoints();
  void MovePointerToFanFocus();

  const FanTuningLayout* layout_ = nullptr;
  FanSettings settings_;
  EFI_STATUS saveStatus_ = EFI_SUCCESS;
  bool made_ = false;

  /// The framed grid, which every pass lays under the curves.
  PixelBuffer graphPanel_;
  /// The grid and its frame, with the curves.
  GraphicsLayer plot_{AfterFlush::Hide};
  GraphicsLayer area_{AfterFlush::Hide};
  GraphicsLayer xLabels_{AfterFlush::Hide};
  GraphicsLayer yLabels_{AfterFlush::Hide};
  GraphicsLayer legendPanel_{AfterFlush::Hide};
  std::array<GraphicsLayer, FanDragPointCount> legendBoxes_ = MakeHidingLayers<FanDragPointCount>();
  /// What each box shows, so that it is painted again only when that changes.
  struct LegendLook {
    FanPoint Value;
    bool Focused, Moved;
    bool operator==(const LegendLook&) const = default;
  };
  std::array<std::optional<LegendLook>, FanDragPointCount> legendLooks_;
  Extent legendBox_;
  GraphicsLayer sidePanel_{AfterFlush::Hide};
  GraphicsLayer separator_{AfterFlush::Hide};
  GraphicsLayer description_{AfterFlush::Hide};
  std::array<GraphicsLayer, FanModeCount - 1> modeDividers_ = MakeHidingLayers<FanModeCount - 1>();
  GraphicsLayer helpBox_{AfterFlush::Hide};

  std::array<UiButton, FanDragPointCount> points_;
  std::array<UiButton, FanTabCount> tabs_;
  /// By mode: Customize, Silent, Standard, Performance, Full Speed.
  std::array<UiButton, FanModeCount> modes_;
  std::array<SourceButton, 2> sources_ = {SourceButton{Str::FanSourceCpu}, SourceButton{Str::FanSourceBoard}};
  UiButton apply_;
  UiButton exit_;
  UiButton discard_;
  bool tabsMade_ = false;
  bool modesMade_ = false;
  bool sourcesMade_ = false;
  bool commandsMade_ = false;
  FontSize tabFont_, tabNormalFont_, modeFont_, modeNormalFont_, sourceFont_, sourceNormalFont_;

  uint16_t focusedTab_ = 0;
  uint16_t grabbedPoint_ = NoFanCursor;
  uint16_t focusedPoint_ = NoFanCursor;
  FanFocusArea focus_ = FanFocusArea::Tabs;
  bool leaveRequest_ = false;
  std::array<bool, FanDragPointCount> dragging_ = {};
  bool tabChanged_ = false;
  FanSettings::PermittedArea permitted_;
};

}  // namespace foyer
