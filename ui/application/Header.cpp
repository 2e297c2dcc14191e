#include "ui/application/Header.h"

#include <algorithm>

#include "browser/forms/Question.h"
#include "core/lib/HiiString.h"
#include "core/lib/Language.h"
#include "core/lib/Print.h"
#include "graphics/FvImage.h"
#include "graphics/screen/OneShotLayers.h"
#include "graphics/screen/Screen.h"
#include "graphics/text/DrawText.h"
#include "graphics/text/Font.h"
#include "graphics/text/TextRuns.h"
#include "ui/application/Application.h"

namespace foyer {
namespace {

constexpr Color LitTabColor = 0x00EAFF;
constexpr std::u16string_view Ellipsis = u"...";

EFI_STATUS Wipe(Rect area) {
  return AddSharedOneShotLayer(area.Origin(), gGraphicsScreen.Background.View().Region(area));
}

FontSize SelectHeaderFontForLanguage() {
  for (const LanguageFontEntry& entry : ActiveLayout().LanguageFonts) {
    if (CurrentLanguage() == entry.Language) return entry.HeaderFont;
  }
  return BodyFont();
}

String PageTitle(const UiPage& page) { return HiiGetString(page.Record.HiiHandle, page.Record.TitleToken); }

/// What the row by which the user left `parent` reads.
Result<String> EntryPrompt(UiPage& parent) {
  const UiControl* row = parent.MainFrame().FocusedControl();
  if (row == nullptr) return String();
  return GetPlainText(HiiGetString(row->Record.HiiHandle, GetQuestionPrompt(row->Record.Opcode)));
}

/// The tab's title, then the row that was followed on each page down to `page`, with backslashes between. When that is
/// too much for `width`, the middle gives way.
Result<String> BuildPageTitlePath(const UiPage& page, std::u16string_view tabTitle, int width) {
  UiPage* parent = gUiApplication->ParentOf(page);
  if (parent == nullptr) return String::Copy(tabTitle);
  const String last = TRY(Format(u"\\%s", TRY(EntryPrompt(*parent)).View()));

  String path;
  // No chain of parents is longer than there are pages, unless it runs in a circle.
  for (size_t depth = 0; depth < gUiApplication->PageCount(); ++depth) {
    parent = gUiApplication->ParentOf(*parent);
    if (parent == nullptr) break;
    path = TRY(Format(u"\\%s%s", TRY(EntryPrompt(*parent)).View(), path.View()));
  }
  path = TRY(Format(u"%s%s", tabTitle, path.View()));

  const auto maximumLength = static_cast<size_t>(ActiveLayout().TitlePathMetrics.Length);
  const size_t fitting = std::min(GetFittingCharCount(path, BodyFont(), width - GetStringPixelWidth(last, BodyFont())),
                                  maximumLength - std::min(maximumLength, last.size()));
  if (fitting < path.size()) {
    path.Truncate(fitting - std::min(fitting, Ellipsis.size() + 1));
    TRY(path.Append(Ellipsis));
  }
  TRY(path.Append(last));
  path.Truncate(maximumLength);
  return path;
}

}  // namespace

UiHeader::UiHeader() {
  const ScreenLayout& layout = ActiveLayout();
  for (size_t index = 0; index < tabs_.size(); ++index) {
    tabs_[index].SetFaces(layout.TabButtonImages);
    tabs_[index].SetCallback([this, index] { clickedTab_ = index; });
  }
  back_.SetFaces(layout.BackButtonImages);
  back_.SetPosition(layout.BackButtonPos);
  back_.SetCallback([this] { backClicked_ = true; });
}

EFI_STATUS UiHeader::Draw(Point origin, const TabList& tabs) {
  const int pitch = ActiveLayout().TabMetrics.Width + ActiveLayout().TabMetrics.Gap;
  // Tabs come and go with other drivers' form sets, so the whole row is cleared: a tab that went leaves no face.
  TRY(Wipe(Rect::At(origin, {pitch * static_cast<int>(MaximumTabs), tabs_[0].Bounds.Height})));
  for (size_t index = 0; index < tabs.Pages.size(); ++index) {
    const bool current = index == tabs.Selected && gUiHeaderFocus == HeaderFocus::MainFrame;
    TRY(DrawTab(index, origin + Point{pitch * static_cast<int>(index), 0}, *tabs.Pages[index], current));
  }

  TRY(Wipe(back_.Bounds));
  if (tabs.InSubPage) TRY(back_.Draw());
  return DrawTitlePath(tabs);
}

EFI_STATUS UiHeader::DrawTab(size_t index, Point position, const UiPage& page, bool current) {
  const ScreenLayout& layout = ActiveLayout();
  UiButton& face = tabs_[index];
  face.SetPosition(position);
  face.SetFlags(ButtonFlags::Pressed, current);
  TRY(face.Draw());

  const bool hovered = Has(face.Flags(), ButtonFlags::Highlighted);
  const EFI_GUID& iconFile = layout.TabIconImages[index][current ? 2 : hovered ? 1 : 0];
  const Extent icon = LoadFvImage(iconFile).Size();
  const MarginPair margins = layout.TabTextMargins;
  const FontSize font = SelectHeaderFontForLanguage();

  // The icon and the title are centred together. A title too long for the tab is cut rather than run into the next.
  const String title = PageTitle(page);
  const int room = face.Bounds.Width - margins.Horizontal - icon.Width;
  const int iconX = position.X + std::max(0, (room - GetStringPixelWidth(title, font)) / 2 - 1);
  TRY(CreatePictureLayer({iconX, position.Y + (face.Bounds.Height - icon.Height) / 2 + margins.Vertical}, iconFile));

  const int titleX = iconX + icon.Width + margins.Horizontal;
  return DrawStringAt({titleX, layout.TabMetrics.TitleY, face.Bounds.Right() - titleX, 0}, title,
                      {.Font = font,
                       .Flags = TextLayoutFlags::Left | TextLayoutFlags::Ellipsis,
                       .Foreground = current || hovered ? LitTabColor : Colors::White});
}

EFI_STATUS UiHeader::DrawTitlePath(const TabList& tabs) const {
  const ScreenLayout& layout = ActiveLayout();
  const int height = BodyFont().LineHeight();
  const int x = back_.Bounds.Right() + layout.TitlePathMetrics.X;
  // In the small layout the favourite buttons begin before the path's full width ends.
  const int width = std::min(layout.TitlePathMetrics.MaximumWidth, layout.FavoriteButtons.Position.X - x);
  const Rect area = {x, back_.Bounds.Y + (back_.Bounds.Height - height) / 2, width, height};
  TRY(Wipe(area));
  if (!tabs.InSubPage) return EFI_SUCCESS;

  const String tabTitle = tabs.Selected ? TRY(GetPlainText(PageTitle(*tabs.Pages[*tabs.Selected]))) : String();
  const String path = TRY(BuildPageTitlePath(*CurrentUiPage(), tabTitle, width));
  return DrawStringAt(area, path, {.Font = BodyFont(), .Flags = TextLayoutFlags::Left | TextLayoutFlags::Ellipsis});
}

EFI_STATUS UiHeader::HandleMouse(ActionRecord& action, const TabList& tabs) {
  bool changed = std::exchange(gUiHeaderFocus, HeaderFocus::MainFrame) != HeaderFocus::MainFrame;
  for (size_t index = 0; index < tabs.Pages.size(); ++index) {
    changed |= tabs_[index].HandleAction(action) == EFI_SUCCESS;
  }
  if (tabs.InSubPage) changed |= back_.HandleAction(action) == EFI_SUCCESS;

  const std::optional<size_t> tab = std::exchange(clickedTab_, std::nullopt);
  if (tab && *tab != tabs.Selected) gUiApplication->ShowPage(tabs.Pages[*tab]->Record.PageId);
  if (std::exchange(backClicked_, false)) action.Mouse.Event = MouseEvent::RightClick;

  // A highlight that has changed must not swallow what was meant for someone else.
  if (action.Code() == ActionEscape) return EFI_UNSUPPORTED;
  if (changed && !tab && action.Code() == ActionMouseClick) {
    gUiApplication->Redraw = true;
    return EFI_UNSUPPORTED;
  }
  return changed ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

}  // namespace foyer
