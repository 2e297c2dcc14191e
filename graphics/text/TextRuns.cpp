#include "graphics/text/TextRuns.h"

#include <algorithm>

#include "core/lib/TextEscapes.h"
#include "graphics/screen/Screen.h"

namespace foyer {
namespace {

constexpr char16_t NarrowMarker = 0xFFF0;
constexpr char16_t WideMarker = 0xFFF1;
constexpr char16_t PositionCommand = u'p';

/// The terminal's colour codes, in the order of the text attributes.
constexpr uint8_t AnsiColorMap[] = {30, 34, 32, 36, 31, 35, 33, 37};

Color PaletteColor(uint8_t code, uint8_t brightness) {
  constexpr size_t Hues = std::size(AnsiColorMap);
  const size_t hue = static_cast<size_t>(std::ranges::find(AnsiColorMap, code) - AnsiColorMap) % Hues;
  return TextColorPalette[(hue + Hues * brightness) % std::size(TextColorPalette)];
}

/// Collects characters into runs, and starts a new run at each escape.
class RunBuilder {
 public:
  RunBuilder(FontSize font, Color foreground) : font_(font), foreground_(foreground), next_{{}, foreground} {}

  EFI_STATUS Add(char16_t character) {
    return character == NarrowMarker || character == WideMarker ? EFI_SUCCESS : next_.Text.Append(character);
  }

  EFI_STATUS Add(const ColorEscape& escape) {
    TRY(EndRun());
    brightness_ = escape.First.value_or(brightness_);
    next_.Foreground = escape.Second ? PaletteColor(*escape.Second, brightness_) : foreground_;
    return EFI_SUCCESS;
  }

  EFI_STATUS Add(const BraceEscape& escape) {
    TRY(EndRun());
    if (escape.Command == PositionCommand && font_.Width != 0) {
      next_.XOffset =
          static_cast<uint16_t>(int64_t{font_.Width} * escape.Numbers[0] / ActiveLayout().PositionEscapeUnit);
    }
    return EFI_SUCCESS;
  }

  Result<Vector<TextRun>> Finish() {
    TRY(EndRun());
    return std::move(runs_);
  }

 private:
  EFI_STATUS EndRun() {
    if (next_.Text.empty()) return EFI_SUCCESS;
    return runs_.Append(std::exchange(next_, {{}, next_.Foreground}));
  }

  FontSize font_;
  Color foreground_;
  uint8_t brightness_ = 0;
  TextRun next_;
  Vector<TextRun> runs_;
};

}  // namespace

bool HasTextEscapes(std::u16string_view text) {
  for (; !text.empty(); text.remove_prefix(1)) {
    if (text.front() == EscapeCharacter && (ParseColorEscape(text) || ParseBraceEscape(text))) return true;
  }
  return false;
}

Result<Vector<TextRun>> SplitColorRuns(std::u16string_view text, FontSize font, Color foreground) {
  if (!HasTextEscapes(text)) return Vector<TextRun>();
  RunBuilder runs(font, foreground);
  while (!text.empty()) {
    if (const auto color = ParseColorEscape(text)) {
      TRY(runs.Add(*color));
      text.remove_prefix(color->Length);
    } else if (const auto brace = ParseBraceEscape(text)) {
      TRY(runs.Add(*brace));
      text.remove_prefix(brace->Length);
    } else {
      TRY(runs.Add(text.front()));
      text.remove_prefix(1);
    }
  }
  return runs.Finish();
}

Result<String> GetPlainText(std::u16string_view text) {
  String plain = TRY(String::Copy(HasTextEscapes(text) ? u"" : text));
  for (const TextRun& run : TRY(SplitColorRuns(text, {}, {}))) TRY(plain.Append(run.Text));
  return plain;
}

Result<String> GetFirstTextRun(std::u16string_view text) {
  Vector<TextRun> runs = TRY(SplitColorRuns(text, {}, {}));
  String first = runs.empty() ? TRY(GetPlainText(text)) : std::move(runs[0].Text);
  // For a run of nothing but blanks, "not found" wraps round to 0.
  first.Truncate(first.View().find_last_not_of(u' ') + 1);
  return first;
}

}  // namespace foyer
