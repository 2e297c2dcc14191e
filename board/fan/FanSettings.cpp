/*
 * Keeps the fan settings that setup edits in three stages: the stored `Setup` record, an applied
 * image of it and the working state of each tab. Loading fills the image and the tabs, and must
 * come first. Dragging changes the current tab's custom curve and moves its control on the graph.
 * Applying copies the tab into the image, and saving writes the image to `Setup`, so an edit that
 * was not applied is not saved. Curves are held both as values and as pixels from the graph's
 * origin, and the two must change together.
 */
#include "board/fan/FanSettings.h"

#include <algorithm>
#include <type_traits>

#include "core/lib/BrowserData.h"
#include "core/lib/Memory.h"
#include "strings/Tokens.h"

namespace foyer {
namespace {

constexpr uint16_t FullDuty = 100;
constexpr uint16_t HighestTemperature = 100;
/// Neighbouring drag points stay this many degrees apart.
constexpr int PointGap = 5;
// Ends the search through a list that lacks its end marker.
constexpr size_t ListRoom = 100;

// Excludes 0 to 29 degrees and duties 1 to 19, so duty 0 stays allowed and the next allowed duty
// is 20. The lists must ascend, because NextAllowed looks for each following value behind its last
// hit. This runs at compile time, so a list that outgrows its array fails the build.
consteval FanSettingsRecord MakeFan(uint8_t type, uint8_t sources) {
  FanSettingsRecord fan = {.FanType = type,
                           .SourceChoiceCount = sources,
                           .ExcludedTemperatures = {},
                           .ExcludedDuties = {},
                           .P5MaxTemperature = 80,
                           .P5MinTemperature = 60};
  size_t count = 0;
  for (uint16_t temperature = 0; temperature <= 29; ++temperature) fan.ExcludedTemperatures[count++] = temperature;
  fan.ExcludedTemperatures[count] = FanListEnd;
  count = 0;
  for (uint16_t duty = 1; duty <= 19; ++duty) fan.ExcludedDuties[count++] = duty;
  fan.ExcludedDuties[count] = FanListEnd;
  return fan;
}

// The fifth temperature has no duty of its own: there the curve jumps to full duty.
constexpr FanCurvePreset SharedPreset = {.Silent = {{60, 65, 70, 75, 80}, {30, 40, 50, 60}},
                                         .Standard = {{50, 60, 70, 75, 80}, {65, 70, 75, 80}},
                                         .Performance = {{40, 50, 60, 70, 80}, {70, 75, 80, 90}}};

/// The mode, source and custom curve of one fan in `Setup` or in the applied image, which lay them out alike. A CPU fan
/// has no source.
template <class Record>
auto FanFieldsOf(Record& record, uint8_t type) {
  constexpr bool IsConst = std::is_const_v<Record>;
  using Mode = std::conditional_t<IsConst, const FanMode, FanMode>;
  using Source = std::conditional_t<IsConst, const FanSource, FanSource>;
  using Points = std::conditional_t<IsConst, const FanCurvePoints, FanCurvePoints>;
  struct Fields {
    Mode* Mode;
    Source* Source;
    Points* Custom;
  };
  // Type 0 is the CPU fan; type 1 is the first chassis fan. The index is not checked, so a type
  // that does not come from FanTable must be tested against its size first. Callers also test
  // `Source` for null.
  if (type == 0) return Fields{&record.CpuFan.Mode, nullptr, &record.CpuFan.Custom};
  auto& fan = record.ChassisFans[type - 1];
  return Fields{&fan.Mode, &fan.Source, &fan.Custom};
}

/// Bytes that were stored elsewhere are shown within the graph.
uint16_t Bounded(uint8_t value) { return std::min<uint16_t>(value, HighestTemperature); }

size_t ListLength(const uint16_t* list) {
  // A tab without a list excludes nothing.
  if (list == nullptr) return 0;
  size_t length = 0;
  while (length < ListRoom && list[length] != FanListEnd) ++length;
  return length;
}

/// The position of `value` at `from` or after it.
size_t FindInList(const uint16_t* list, size_t length, uint16_t value, size_t from = 0) {
  for (size_t i = from; i < length; ++i) {
    if (list[i] == value) return i;
  }
  return length;
}

// Climbs through the excluded run until a value is missing from the list: 10 degrees goes 11, 12
// and so on up to 30. A value that is not excluded comes back unchanged.
uint16_t NextAllowed(const uint16_t* list, uint16_t value) {
  const size_t length = ListLength(list);
  size_t at = FindInList(list, length, value);
  while (at < length) {
    ++value;
    at = FindInList(list, length, value, at + 1);
  }
  return value;
}

/// The nearest allowed value below an excluded one, if any lies below the whole excluded run; else the next above.
uint16_t PreviousAllowed(const uint16_t* list, uint16_t value) {
  const size_t length = ListLength(list);
  const size_t at = FindInList(list, length, value);
  if (at == length) return value;
  if (value != 0 && at != 0) {
    // For duty 10 the entries before the hit start at 1, so the answer is the smaller of 9 and 0,
    // which is 0. For 10 degrees they start at 0, nothing lies below, and the search goes up to
    // 30.
    const uint16_t lowest = *std::min_element(list, list + at);
    if (lowest > 0) return std::min<uint16_t>(value - 1, lowest - 1);
  }
  return NextAllowed(list, value);
}

// Gives one more than the last entry, which is the lowest allowed value above the run: 30 degrees
// or duty 20 with the lists of MakeFan, and 0 for an empty list.
uint16_t LastListEntry(const uint16_t* list) {
  const size_t length = ListLength(list);
  return length == 0 ? 0 : list[length - 1] + 1;
}

}  // namespace

// Each record's position equals its fan type, and the tab of a fan is its position plus one. The
// CPU fan must stay first, because LoadFrom prepares the tab for all fans when it meets type 0.
constinit const std::array<FanSettingsRecord, 4> FanTable = {MakeFan(0, 0), MakeFan(1, 2), MakeFan(2, 2),
                                                             MakeFan(3, 2)};
constinit const std::array<FanCurvePreset, 4> FanCurvePresets = {SharedPreset, SharedPreset, SharedPreset,
                                                                 SharedPreset};

// A failed read returns before the tabs or the applied image change.
EFI_STATUS FanSettings::LoadFanSettings() {
  SetupVariable setup{};
  TRY(GetBrowserData(MutableBytesOf(setup), &SetupVariableGuid, SetupVariableName));
  LoadFrom(setup);
  return EFI_SUCCESS;
}

// Copies each fan's mode and source into both its tab and the applied image, so that no tab counts
// as modified right after loading.
void FanSettings::LoadFrom(const SetupVariable& setup) {
  current_ = AllFansTab;
  FanTabState& all = tabs_[AllFansTab];
  for (size_t t = 1; t < FanTabCount; ++t) {
    const FanSettingsRecord& fan = FanTable[t - 1];
    FanTabState& tab = tabs_[t];
    const auto stored = FanFieldsOf(setup, fan.FanType);
    const auto applied = FanFieldsOf(applied_, fan.FanType);
    tab.Mode = static_cast<uint16_t>(*stored.Mode);
    *applied.Mode = *stored.Mode;
    if (stored.Source != nullptr) {
      tab.Source = static_cast<uint16_t>(*stored.Source);
      *applied.Source = *stored.Source;
    }
    tab.FanType = fan.FanType;
    tab.SourceChoiceCount = fan.SourceChoiceCount;
    tab.P5MaxTemperature = fan.P5MaxTemperature;
    tab.P5MinTemperature = fan.P5MinTemperature;
    // The tab borrows the lists from FanTable, which lives as long as the program.
    tab.ExcludedTemperatures = fan.ExcludedTemperatures;
    tab.ExcludedDuties = fan.ExcludedDuties;
    // The name strings of the fans must have consecutive tokens in the order of FanTable.
    tab.NameToken = static_cast<uint16_t>(Str::FanTabCpu) + static_cast<uint16_t>(t - 1);
    const FanCurvePreset& preset = FanCurvePresets[fan.FanType];
    FanModeToCurvePoints(tab, preset, setup);
    // The first pass sets the type of the tab for all fans before its curves are built below,
    // since CustomFanCurve decides by that type.
    if (fan.FanType == 0) {
      all.Mode = all.Source = NoFanChoice;
      applied_.AllFansMode = applied_.AllFansSource = NoFanChoice;
      all.NameToken = static_cast<uint16_t>(Str::FanTabAll);
      all.FanType = AllFansType;
    }
    // The tab for all fans offers as many sources as the fan with the most: 2 here, although the
    // CPU fan has 0.
    all.SourceChoiceCount = std::max(all.SourceChoiceCount, tab.SourceChoiceCount);
    FanModeToCurvePoints(all, preset, setup);
  }
}

// The numbers 1 to 3 are mode values that index the tab's curves, so they must agree with FanMode.
// Full speed needs just two points, a level line at full duty.
void FanSettings::FanModeToCurvePoints(FanTabState& tab, const FanCurvePreset& preset, const SetupVariable& setup) {
  CustomFanCurve(tab, setup);
  BuildCurve(tab, 1, preset.Silent);
  BuildCurve(tab, 2, preset.Standard);
  BuildCurve(tab, 3, preset.Performance);
  SetFanPointPercent(tab, ModeFullSpeed, 0, {0, FullDuty});
  SetFanPointPercent(tab, ModeFullSpeed, 1, {HighestTemperature, FullDuty});
}

void FanSettings::CustomFanCurve(FanTabState& tab, const SetupVariable& setup) {
  if (tab.FanType >= FanTable.size()) return;
  const FanCurvePoints& stored = *FanFieldsOf(setup, tab.FanType).Custom;
  *FanFieldsOf(applied_, tab.FanType).Custom = stored;
  BuildCurve(tab, ModeCustomize, stored);
  // The copy is what RevertFanCurve brings back; ApplyFanEdits renews it.
  tab.SavedCustomCurve = tab.Custom();
  tab.SavedCustomPixels = tab.CustomPixels();
}

// Turns five temperatures and four duties into eight points. The silent preset becomes (0,30),
// (60,30), (65,40), (70,50), (75,60), (80,60), (80,100), (100,100). Stored point i therefore sits
// at i + 1, and the fifth temperature sits at both 5 and 6, the foot and the top of the vertical
// step.
void FanSettings::BuildCurve(FanTabState& tab, uint16_t mode, const FanCurvePoints& points) const {
  const auto t = [&](size_t i) { return Bounded(points.Temperatures[i]); };
  const auto d = [&](size_t i) { return Bounded(points.Duties[i]); };
  const FanPoint curve[] = {{0, d(0)},    {t(0), d(0)}, {t(1), d(1)},     {t(2), d(2)},
                            {t(3), d(3)}, {t(4), d(3)}, {t(4), FullDuty}, {HighestTemperature, FullDuty}};
  for (size_t i = 0; i < std::size(curve); ++i) SetFanPointPercent(tab, mode, i, curve[i]);
}

void FanSettings::SetFanPointPercent(FanTabState& tab, uint16_t mode, size_t point, FanPoint value) const {
  tab.Curve[mode][point] = value;
  tab.CurvePixels[mode][point] = {static_cast<uint16_t>(plot_.UnitX * value.Temperature),
                                  static_cast<uint16_t>(plot_.UnitY * value.Duty)};
  // The top right corner ends a curve, so the slot behind it gets the end marker. Points must be
  // set in ascending order: if the fifth temperature is 100, point 6 already marks slot 7, and
  // point 7 then overwrites that mark and sets its own.
  if (value == FanPoint{HighestTemperature, FullDuty} && point + 1 < FanCurveRoom) {
    tab.CurvePixels[mode][point + 1] = {FanCurveEnd, FanCurveEnd};
  }
}

EFI_STATUS FanSettings::SaveFanSettings() const {
  SetupVariable setup{};
  // The whole record is read first so that the settings of other pages go back unchanged.
  TRY(GetBrowserData(MutableBytesOf(setup), &SetupVariableGuid, SetupVariableName));
  SaveInto(setup);
  return SetBrowserData(BytesOf(setup), &SetupVariableGuid, SetupVariableName);
}

void FanSettings::SaveInto(SetupVariable& setup) const {
  for (const FanTabState& tab : tabs_) {
    if (tab.FanType >= FanTable.size()) continue;
    const auto applied = FanFieldsOf(applied_, tab.FanType);
    const auto stored = FanFieldsOf(setup, tab.FanType);
    *stored.Mode = *applied.Mode;
    // Full speed leaves the stored source alone, and any mode but Customize leaves the stored
    // custom curve alone, so neither is lost while it is not in use.
    if (applied.Source != nullptr && *applied.Mode != FanMode::FullSpeed && tab.HasSources()) {
      *stored.Source = *applied.Source;
    }
    if (*applied.Mode == FanMode::Customize) *stored.Custom = *applied.Custom;
  }
}

// Compares a tab with the applied image and returns 1 if applying would change something that
// counts in the tab's mode.
uint8_t FanSettings::IsFanCurveModified(size_t index) const {
  const FanTabState& tab = tabs_[index];
  // A source means nothing at full speed, where applying leaves it as it was.
  const bool sourceCounts = tab.Mode != ModeFullSpeed;
  if (tab.IsAllFans()) {
    return applied_.AllFansMode != tab.Mode || (sourceCounts && applied_.AllFansSource != tab.Source) ? 1 : 0;
  }
  if (tab.FanType >= FanTable.size()) return 0;
  const auto applied = FanFieldsOf(applied_, tab.FanType);
  if (static_cast<uint16_t>(*applied.Mode) != tab.Mode) return 1;
  if (applied.Source != nullptr && sourceCounts && static_cast<uint16_t>(*applied.Source) != tab.Source) return 1;
  if (tab.Mode != ModeCustomize) return 0;
  const FanCurve& curve = tab.Curve[ModeCustomize];
  for (size_t i = 0; i < 4; ++i) {
    // The applied byte is bounded just as BuildCurve bounded it. Otherwise a stored 120, shown as
    // 100, would count as an edit that nobody made.
    if (Bounded(applied.Custom->Temperatures[i]) != curve[i + 1].Temperature) return 1;
    if (Bounded(applied.Custom->Duties[i]) != curve[i + 1].Duty) return 1;
  }
  return Bounded(applied.Custom->Temperatures[4]) != curve[6].Temperature ? 1 : 0;
}

// Moves the current tab's edits into the applied image, without writing `Setup`. It relies on
// `Modified` having been set beforehand and does nothing while that is 0.
void FanSettings::ApplyFanEdits() {
  FanTabState& tab = Current();
  if (tab.Modified == 0 || tab.FanType >= FanTable.size()) return;
  const auto applied = FanFieldsOf(applied_, tab.FanType);
  *applied.Mode = static_cast<FanMode>(tab.Mode);
  if (applied.Source != nullptr && tab.Mode != ModeFullSpeed && tab.HasSources()) {
    *applied.Source = static_cast<FanSource>(tab.Source);
  }
  if (tab.Mode == ModeCustomize) {
    const FanCurve& curve = tab.Custom();
    for (size_t i = 0; i < 4; ++i) {
      applied.Custom->Temperatures[i] = static_cast<uint8_t>(curve[i + 1].Temperature);
      applied.Custom->Duties[i] = static_cast<uint8_t>(curve[i + 1].Duty);
    }
    // Entry 5 holds the same temperature, as StoreFanPoint moves both together.
    applied.Custom->Temperatures[4] = static_cast<uint8_t>(curve[6].Temperature);
  }
  tab.SavedCustomCurve = tab.Custom();
  tab.SavedCustomPixels = tab.CustomPixels();
  tab.Modified = 0;
}

// Gives every tab the mode chosen for all fans and clears its edit mark. Custom curves are left as
// they are.
void FanSettings::ApplyAllFansSetting() {
  const uint16_t mode = tabs_[AllFansTab].Mode;
  const uint16_t source = tabs_[AllFansTab].Source;
  for (FanTabState& tab : tabs_) {
    if (tab.IsAllFans()) {
      applied_.AllFansMode = static_cast<uint8_t>(mode);
      if (mode != ModeFullSpeed && tab.HasSources()) applied_.AllFansSource = static_cast<uint8_t>(source);
    } else if (tab.FanType < FanTable.size()) {
      const auto applied = FanFieldsOf(applied_, tab.FanType);
      *applied.Mode = static_cast<FanMode>(mode);
      // NoFanChoice means that no common source was picked, so each fan keeps its own.
      if (applied.Source != nullptr && mode != ModeFullSpeed && tab.HasSources() && source != NoFanChoice) {
        *applied.Source = static_cast<FanSource>(source);
      }
    }
    tab.Mode = mode;
    if (source != NoFanChoice) tab.Source = source;
    tab.Modified = 0;
  }
}

// Takes the current tab back to the last applied or loaded state. The controls on the graph stay
// where they are until PlaceAllFanPoints moves them.
void FanSettings::RevertFanCurve() {
  FanTabState& tab = Current();
  if (tab.IsAllFans()) {
    tab.Mode = applied_.AllFansMode;
    tab.Source = applied_.AllFansSource;
    return;
  }
  if (tab.FanType >= FanTable.size()) return;
  const auto applied = FanFieldsOf(applied_, tab.FanType);
  tab.Mode = static_cast<uint16_t>(*applied.Mode);
  if (applied.Source != nullptr) tab.Source = static_cast<uint16_t>(*applied.Source);
  tab.Custom() = tab.SavedCustomCurve;
  tab.CustomPixels() = tab.SavedCustomPixels;
}

// Writes drag point `k`, 0 to 4, into the eight-point curve along with the entries that depend on
// it.
void FanSettings::StoreFanPoint(size_t k, uint16_t temperature, uint16_t duty, uint16_t pixelX, uint16_t pixelY) {
  FanCurve& curve = Current().Custom();
  FanCurvePixels& pixels = Current().CustomPixels();
  // The last drag point moves the vertical step sideways, so its duty is ignored and both ends get
  // the new temperature.
  if (k == 4) {
    curve[5].Temperature = curve[6].Temperature = temperature;
    pixels[5].X = pixels[6].X = pixelX;
    return;
  }
  curve[k + 1] = {temperature, duty};
  pixels[k + 1] = {pixelX, pixelY};
  // The level stretch before the first point and the one after the fourth follow the duty of their
  // point.
  if (k == 0) {
    curve[0].Duty = duty;
    pixels[0].Y = pixelY;
  } else if (k == 3) {
    curve[5].Duty = duty;
    pixels[5].Y = pixelY;
  }
}

// Converts a screen position to values. Screen Y grows downwards, so the duty is measured up from
// the origin. A position on the axis counts as pixel 1, and 0 results only beyond the axis.
void FanSettings::FanPixelToValue(size_t k, Point at) {
  const Point origin = plot_.Origin;
  uint16_t temperature = 0;
  uint16_t pixelX = 0;
  uint16_t duty = 0;
  uint16_t pixelY = 0;
  if (at.X >= origin.X) {
    pixelX = static_cast<uint16_t>(at.X - origin.X + 1);
    // Rounds up, so that a pixel of exactly unit times value reads back as that value: with 4
    // pixels a degree, pixels 9 to 12 all give 3.
    temperature = static_cast<uint16_t>((pixelX + plot_.UnitX - 1) / plot_.UnitX);
  }
  if (at.Y <= origin.Y) {
    pixelY = static_cast<uint16_t>(origin.Y - at.Y + 1);
    duty = static_cast<uint16_t>((pixelY + plot_.UnitY - 1) / plot_.UnitY);
  }
  StoreFanPoint(k, temperature, duty, pixelX, pixelY);
}

// The last drag point is read from the top of the vertical step, entry 6, not from its foot at
// entry 5.
FanPoint FanSettings::DragPointValue(size_t k) const { return Current().Curve[ModeCustomize][k == 4 ? 6 : k + 1]; }

FanPixel FanSettings::DragPointPixel(size_t k) const {
  return Current().CurvePixels[ModeCustomize][k == 4 ? 6 : k + 1];
}

// Moves drag point `k` as near to `to` as its neighbours and the graph allow. It works from the
// controls' rectangles, so these must have been placed before.
EFI_STATUS FanSettings::ClampFanPoint(Point to, size_t k) {
  const FanTabState& tab = Current();
  const int unit = plot_.UnitX;
  const Point origin = plot_.Origin;
  const auto centre = [&](size_t j) {
    return Point{points_[j].X + points_[j].Width / 2, points_[j].Y + points_[j].Height / 2};
  };
  int left = origin.X - plot_.Border;
  int right = origin.X + plot_.Width - 1;
  if (k == 4) {
    // The 1 taken off here is the 1 that FanPixelToValue adds, so the limits read back as exactly
    // 60 and 80 degrees with the values in FanTable.
    left = origin.X + unit * tab.P5MinTemperature - 1;
    right = origin.X + unit * tab.P5MaxTemperature - 1;
  }
  int top = plot_.Top();
  int bottom = origin.Y + plot_.Border;
  if (k > 0) {
    const int afterPrevious = centre(k - 1).X + PointGap * unit - 1;
    left = k == 4 ? std::max(left, afterPrevious) : afterPrevious;
    // The lowest position reads back as the previous point's duty and the highest as the next
    // one's, so neighbours may be level but the curve does not fall.
    bottom = centre(k - 1).Y - 1;
  }
  if (k < 4) {
    const Rect& next = points_[k + 1];
    right = next.X + next.Width - next.Width / 2 - PointGap * unit - 1;
    top = centre(k + 1).Y - 1;
  }
  // The right and bottom limits are tested first and win if the neighbours stand so close that the
  // limits cross, a case that std::clamp does not permit.
  const int x = to.X >= right ? right : std::max(to.X, left);
  const int y = to.Y >= bottom ? bottom : std::max(to.Y, top);
  // A point whose centre is already there keeps its values, which reading them back from the position would round.
  const Rect& control = points_[k];
  // The error tells the caller that nothing moved.
  if (Point{x - control.Width / 2, y - control.Height / 2} == control.Origin()) return EFI_UNSUPPORTED;
  FanPixelToValue(k, {x, y});
  PlaceFanPoint(k);
  return EFI_SUCCESS;
}

uint16_t FanSettings::NextAllowedFanTemperature(size_t k) const {
  return NextAllowed(Current().ExcludedTemperatures, DragPointValue(k).Temperature);
}

uint16_t FanSettings::NextAllowedFanDuty(size_t k) const {
  return NextAllowed(Current().ExcludedDuties, DragPointValue(k).Duty);
}

// Lifts a point out of the excluded values: 12 degrees at duty 7 becomes 30 degrees at duty 20.
// The last point is left out, as its temperature has limits of its own.
void FanSettings::SnapFanPointUp(size_t k) {
  if (k >= 4) return;
  const FanPoint value = DragPointValue(k);
  const uint16_t temperature = NextAllowedFanTemperature(k);
  const uint16_t duty = NextAllowedFanDuty(k);
  if (temperature == value.Temperature && duty == value.Duty) return;
  StoreFanPoint(k, temperature, duty, static_cast<uint16_t>(plot_.UnitX * temperature),
                static_cast<uint16_t>(plot_.UnitY * duty));
  PlaceFanPoint(k);
}

// Prefers the value below the excluded run: duty 7 becomes 0, but 12 degrees still becomes 30,
// because that run starts at 0.
void FanSettings::SnapFanPointDown(size_t k) {
  if (k >= 4) return;
  const FanPoint value = DragPointValue(k);
  const uint16_t duty = PreviousAllowed(Current().ExcludedDuties, value.Duty);
  const uint16_t temperature = PreviousAllowed(Current().ExcludedTemperatures, value.Temperature);
  if (temperature == value.Temperature && duty == value.Duty) return;
  StoreFanPoint(k, temperature, duty, static_cast<uint16_t>(plot_.UnitX * temperature),
                static_cast<uint16_t>(plot_.UnitY * duty));
  PlaceFanPoint(k);
}

void FanSettings::PlaceFanPoint(size_t k) {
  Rect& control = points_[k];
  const Point origin = plot_.Origin;
  const int halfWidth = control.Width / 2;
  const int halfHeight = control.Height / 2;
  const FanPoint value = DragPointValue(k);
  const FanPixel pixel = DragPointPixel(k);
  control.X = origin.X + pixel.X - halfWidth;
  // The 2 added here equals the 1 that ClampFanPoint takes off a neighbour's centre plus the 1
  // that FanPixelToValue adds. Change one and a point dragged level with its neighbour no longer
  // gets the same duty.
  control.Y = origin.Y - pixel.Y - halfHeight + 2;
  if (k == 4) return;
  // A zero is shown just outside the axis, at the outermost position ClampFanPoint allows, which
  // FanPixelToValue reads back as 0.
  if (value.Temperature == 0) control.X = origin.X - halfWidth - plot_.Border;
  if (value.Duty == 0) control.Y = origin.Y + plot_.Border - halfHeight + 1;
}

void FanSettings::PlaceAllFanPoints() {
  for (size_t k = 0; k < FanDragPointCount; ++k) PlaceFanPoint(k);
}

// Gives the rectangles in which drag point `k` may stand, measured from the graph's top left
// corner. The main one lies above the excluded values; up to two more cover allowed values below
// them.
FanSettings::PermittedArea FanSettings::ComputeFanPointArea(size_t k) const {
  PermittedArea area;
  if (k >= FanDragPointCount) return area;
  const FanTabState& tab = Current();
  const FanCurve& curve = tab.Curve[ModeCustomize];
  const FanCurvePixels& pixels = tab.CurvePixels[ModeCustomize];
  const int u = plot_.UnitX;
  const int v = plot_.UnitY;
  const int h = plot_.Height;
  const int lowestTemperature = LastListEntry(tab.ExcludedTemperatures);
  const int lowestDuty = LastListEntry(tab.ExcludedDuties);

  int left = lowestTemperature;
  // Entry `k` is the previous drag point and entry `k + 2` the next. For the second point of the
  // standard preset the neighbours are at 50 and 70 degrees, which leaves 55 to 65.
  if (k > 0) left = curve[k].Temperature + PointGap;
  if (k == 4) left = std::max<int>(curve[4].Temperature + PointGap, tab.P5MinTemperature);
  const int right = k < 4 ? curve[k + 2].Temperature - PointGap : tab.P5MaxTemperature;
  Rect main;
  main.X = u * left;
  main.Width = (right == 0 ? u : u * right) - main.X;
  const int nextPixelY = k < 3 ? pixels[k + 2].Y : pixels[6].Y;
  // When the next point is at duty 0, one unit of height is kept so that the area does not vanish.
  main.Y = k < 3 && nextPixelY == 0 ? h - v : h - nextPixelY;
  // The extra unit keeps the previous point's own duty inside: between duties 65 and 75 the area
  // is 11 units high.
  int bottom = h + v - pixels[k].Y;
  if (k == 4) {
    bottom = h + v - pixels[6].Y;
  } else if (k == 0 || curve[k].Duty < lowestDuty) {
    // With no previous point, or one below the excluded duties, the main area starts at the lowest
    // allowed duty above them, 20.
    bottom = h + v - v * lowestDuty;
  }
  main.Height = bottom - main.Y;

  const auto add = [&](Rect rect) {
    // Neighbours exactly 10 degrees apart leave a width of 0, which is widened to 2 pixels so that
    // it can still be seen.
    rect.Width = std::clamp(rect.Width, 2, plot_.Width);
    rect.Height = std::clamp(rect.Height, 2, plot_.Height);
    area.Rects[area.Count++] = rect;
  };
  if (k == 4) {
    add(main);
    return area;
  }
  // A next point at 32 degrees would leave at most 27, below the allowed 30, so there is no main
  // area then.
  if (curve[k + 2].Temperature - PointGap >= lowestTemperature && curve[k + 2].Duty >= lowestDuty) add(main);
  const uint16_t* temperatures = tab.ExcludedTemperatures;
  // A list that starts at 0 has no degrees below its run, so it adds nothing here.
  if ((k == 0 || curve[k].Temperature + PointGap < lowestTemperature) && lowestTemperature != 0 &&
      ListLength(temperatures) != 0 && temperatures[0] > 0) {
    // The allowed degrees below the excluded run.
    add({0, main.Y, u * (temperatures[0] - 1) + u, main.Height});
  }
  const uint16_t* duties = tab.ExcludedDuties;
  if ((k == 0 || curve[k].Duty < lowestDuty) && lowestDuty != 0 && ListLength(duties) != 0 && duties[0] > 0) {
    // The band of the allowed duties below the excluded run.
    const int highest = duties[0] - 1;
    // With duties excluded from 1, the highest allowed one below is 0, and the band is two units
    // high, starting one unit above the axis.
    add({main.X, h - v * highest - v, main.Width, 2 * v + v * highest});
  }
  return area;
}

}  // namespace foyer
