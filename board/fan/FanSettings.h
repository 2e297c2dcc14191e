// The fan-curve editor's settings: the fans it knows, their preset curves, the edits of each tab, and the applied
// settings that leaving the editor writes into the browser's pending `Setup`.
#pragma once

#include <array>
#include <span>

#include "core/lib/String.h"
#include "graphics/Geometry.h"
#include "platform/SetupVariable.h"

namespace foyer {

inline constexpr size_t FanModeCount = 5;
inline constexpr size_t FanTabCount = 5;
inline constexpr size_t AllFansTab = 0;
inline constexpr size_t FanDragPointCount = 5;
inline constexpr size_t FanCurveRoom = 12;
/// A mode or source that the All Fans Setting tab has not been given yet.
inline constexpr uint16_t NoFanChoice = 255;
/// No button, tab or point under a cursor.
inline constexpr uint16_t NoFanCursor = 0xFFFF;
inline constexpr uint8_t AllFansType = 255;
/// Ends a list of excluded values, and in pixel form (both halves) a curve.
inline constexpr uint16_t FanListEnd = 0x00FF;
inline constexpr uint16_t FanCurveEnd = 0xFFFF;

inline constexpr uint16_t ModeCustomize = 0;
inline constexpr uint16_t ModeSilent = 1;
inline constexpr uint16_t ModeFullSpeed = 4;

struct FanSettingsRecord {
  uint8_t FanType;
  uint8_t SourceChoiceCount;
  uint16_t ExcludedTemperatures[100];
  uint16_t ExcludedDuties[100];
  uint16_t P5MaxTemperature;
  uint16_t P5MinTemperature;
};

/// The CPU fan, then chassis fans 1 to 3.
extern const std::array<FanSettingsRecord, 4> FanTable;

struct [[gnu::packed]] FanCurvePreset {
  FanCurvePoints Silent;
  FanCurvePoints Standard;
  FanCurvePoints Performance;
};
static_assert(sizeof(FanCurvePreset) == 27 && offsetof(FanCurvePreset, Standard) == 9 &&
              offsetof(FanCurvePreset, Performance) == 18);

/// By fan type.
extern const std::array<FanCurvePreset, 4> FanCurvePresets;

/// `Setup` bytes 16 to 60, in their places from byte 2 on. Bytes 0 and 1 belong to the All Fans Setting tab and are
/// never written.
struct [[gnu::packed]] FanAppliedSettings {
  uint8_t AllFansMode;
  uint8_t AllFansSource;
  CpuFanSettings CpuFan;
  ChassisFanSettings ChassisFans[3];
};
static_assert(sizeof(FanAppliedSettings) == 45 && offsetof(FanAppliedSettings, CpuFan) == 18 - 16 &&
              offsetof(FanAppliedSettings, ChassisFans) == 28 - 16);

struct FanPoint {
  uint16_t Temperature;
  uint16_t Duty;
  bool operator==(const FanPoint&) const = default;
};

/// Offsets from the plot's bottom left pixel, upwards.
struct FanPixel {
  uint16_t X;
  uint16_t Y;
  bool operator==(const FanPixel&) const = default;
};

using FanCurve = std::array<FanPoint, FanCurveRoom>;
using FanCurvePixels = std::array<FanPixel, FanCurveRoom>;

struct FanTabState {
  uint8_t FanType = 0;
  uint16_t Source = 0;
  uint16_t SourceChoiceCount = 0;
  uint16_t NameToken = 0;
  String NameText;
  uint16_t Mode = 0;
  uint16_t FocusedModeButton = NoFanCursor;
  std::array<FanCurve, FanModeCount> Curve = {};
  std::array<FanCurvePixels, FanModeCount> CurvePixels = {};
  FanCurve SavedCustomCurve = {};
  FanCurvePixels SavedCustomPixels = {};
  uint8_t Modified = 0;
  uint8_t SourceClicked = 0;
  uint16_t FocusedSourceButton = NoFanCursor;
  uint16_t P5MaxTemperature = 0;
  uint16_t P5MinTemperature = 0;
  const uint16_t* ExcludedTemperatures = nullptr;
  const uint16_t* ExcludedDuties = nullptr;

  bool IsAllFans() const { return FanType == AllFansType; }
  bool HasSources() const { return SourceChoiceCount != 0; }
  /// The mode whose curve the graph shows: Silent until the All Fans Setting tab has one, and none for a mode byte
  /// that no button stands for.
  uint16_t ShownMode() const { return Mode == NoFanChoice ? ModeSilent : Mode; }
  bool ShowsCurve() const { return ShownMode() < FanModeCount; }
  FanCurve& Custom() { return Curve[ModeCustomize]; }
  FanCurvePixels& CustomPixels() { return CurvePixels[ModeCustomize]; }
};

/// Where the graph is on the screen, from the screen's layout.
struct FanPlot {
  /// The plot's bottom left pixel.
  Point Origin;
  int Width = 0;
  int Height = 0;
  int Border = 0;
  /// Pixels for one degree and for one percent.
  int UnitX = 1;
  int UnitY = 1;

  int Top() const { return Origin.Y - Height + 1; }
};

/// The state of one run of the editor. Operations act on the current tab. The drag points are rectangles of the size
/// of their pictures, which the screen sets and then follows.
class FanSettings {
 public:
  /// Takes the fans' settings from the browser's pending `Setup`, or answers why it cannot.
  [[nodiscard]] EFI_STATUS LoadFanSettings();
  /// The same from bytes at hand.
  void LoadFrom(const SetupVariable& setup);
  /// Writes the applied settings into the browser's pending `Setup`.
  [[nodiscard]] EFI_STATUS SaveFanSettings() const;
  void SaveInto(SetupVariable& setup) const;

  void SetPlot(const FanPlot& plot) { plot_ = plot; }
  const FanPlot& Plot() const { return plot_; }
  void SetPointSize(size_t k, Extent size) { points_[k] = Rect::At(points_[k].Origin(), size); }
  const Rect& PointControl(size_t k) const { return points_[k]; }

  size_t CurrentTab() const { return current_; }
  void SetCurrentTab(size_t tab) { current_ = tab < FanTabCount ? tab : current_; }
  std::span<FanTabState, FanTabCount> Tabs() { return tabs_; }
  FanTabState& Tab(size_t tab) { return tabs_[tab]; }
  const FanTabState& Tab(size_t tab) const { return tabs_[tab]; }
  FanTabState& Current() { return tabs_[current_]; }
  const FanTabState& Current() const { return tabs_[current_]; }
  const FanAppliedSettings& Applied() const { return applied_; }

  uint8_t IsFanCurveModified(size_t index) const;
  void ApplyFanEdits();
  void ApplyAllFansSetting();
  void RevertFanCurve();

  /// Moves drag point `k` towards the centre `to`, within the plot, its neighbours and its own limits. Answers
  /// EFI_UNSUPPORTED when it stays where it was.
  EFI_STATUS ClampFanPoint(Point to, size_t k);
  void SnapFanPointUp(size_t k);
  void SnapFanPointDown(size_t k);
  uint16_t NextAllowedFanTemperature(size_t k) const;
  uint16_t NextAllowedFanDuty(size_t k) const;

  void PlaceFanPoint(size_t k);
  void PlaceAllFanPoints();

  /// Where grabbed point `k` may go, in plot coordinates (y downwards).
  struct PermittedArea {
    std::array<Rect, 5> Rects = {};
    uint16_t Count = 0;
  };
  PermittedArea ComputeFanPointArea(size_t k) const;

  /// Stores drag point `k` in the current tab's Customize curve.
  void StoreFanPoint(size_t k, uint16_t temperature, uint16_t duty, uint16_t pixelX, uint16_t pixelY);

 private:
  void FanModeToCurvePoints(FanTabState& tab, const FanCurvePreset& preset, const SetupVariable& setup);
  void CustomFanCurve(FanTabState& tab, const SetupVariable& setup);
  void SetFanPointPercent(FanTabState& tab, uint16_t mode, size_t point, FanPoint value) const;
  void BuildCurve(FanTabState& tab, uint16_t mode, const FanCurvePoints& points) const;
  void FanPixelToValue(size_t k, Point at);
  FanPoint DragPointValue(size_t k) const;
  FanPixel DragPointPixel(size_t k) const;

  std::array<FanTabState, FanTabCount> tabs_;
  FanAppliedSettings applied_ = {};
  size_t current_ = AllFansTab;
  FanPlot plot_;
  std::array<Rect, FanDragPointCount> points_ = {};
};

}  // namespace foyer
