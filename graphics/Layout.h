// Every position, size and picture of the graphical screen, in one table for 1024 x 768 and one for 1920-wide screens.
#pragma once

#include <span>

#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "platform/uefi/Base.h"

namespace foyer {

enum class FrameKind : uint32_t { Items, Header, Help, Clock, Language };

struct FrameLayoutRecord {
  FrameKind Kind = FrameKind::Items;
  Rect Area;
  /// Text attributes.
  uint8_t Foreground = 0;
  uint8_t Background = 0;
  bool Visible = true;
  bool Inset = false;
};

struct LanguageFontEntry {
  const char* Language;
  FontSize HeaderFont;
};

/// The pictures of a button: normal and highlighted, and in a set of three also pressed.
using ImagePair = EFI_GUID[2];
using ImageTriple = EFI_GUID[3];

struct Margins {
  int Left;
  int Right;
  int Top;
  int Bottom;
};

struct MarginPair {
  int Horizontal;
  int Vertical;
};

inline constexpr size_t MaximumTabs = 8;

struct ScreenLayout {
  /// The screen that the table places everything on; on a larger one, only the background goes beyond it.
  Extent Screen;
  FontSize Font;
  /// The frames of a setup page, in the order in which the page keeps them.
  FrameLayoutRecord FrameTable[5];
  LanguageFontEntry LanguageFonts[8];

  // The page
  /// Its left edge is the column of the marker icon.
  Rect ItemsArea;
  int HelpTextY;
  Rect HelpTitleRect;
  Point HelpPanelPos;
  Rect QrTextRect;
  Point QrImagePos;
  Rect TooltipRect;
  struct {
    int Top, Bottom;
  } FrameMargins;

  // Rows and controls
  int RowHeight;
  int RowPadding;
  int RowSpacing;
  int ControlInset;
  int PromptWidth;
  int PromptValueGap;
  int ValueWidth;
  struct {
    int Width, ExtraHeight;
  } TextControlMetrics;
  int PositionEscapeUnit;
  MarginPair ButtonTextMargins;
  int ScrollBarWidth;
  int ScrollBarInset;
  int ScrollBarOffset;
  int ScrollBarVMargin;

  // Text entry
  int EditHeight;
  int EditTextInset;
  struct {
    int SelectionMargin, TextDrop;
  } EditLineMetrics;
  int EditPopupMetrics[5];
  struct {
    int MinimumWidth, Margin, TextInset;
  } EditPopupBox;

  // Header and footer
  Point BackButtonPos;
  struct {
    int Width, Gap, TitleY;
  } TabMetrics;
  MarginPair TabTextMargins;
  struct {
    int X, Length, MaximumWidth;
  } TitlePathMetrics;
  Rect ClockRect;
  Rect LanguageSelectorRect;
  /// The y of the frame that holds the selector.
  int LanguageSelectorValue;
  int LanguageSelectorHeight;
  struct {
    int ExtraTextWidth, ExtraListWidth, TextInset;
  } LanguageListMetrics;
  struct {
    /// Of the button that marks an item. The page's button follows on its right.
    Point Position;
    MarginPair TextMargins;
    Extent PageButtonSize;
    FontSize Font;
    ImageTriple PageImages;
    ImagePair MarkImages;
  } FavoriteButtons;

  // The date and time picker
  struct {
    int Side, Top;
  } PickerMargins;
  Extent PickerButtonSize;
  struct {
    int Second, Minute, Hour;
  } ClockHandLengths;
  struct {
    int Side, Header;
  } CalendarInsets;
  int CalendarCellGap;
  Extent CalendarButtonSize;
  struct {
    int ExtraWidth, BoxMargin;
  } TimeAreaMetrics;
  int TimeArrowWidth;

  // Popups
  struct {
    Margins Window;
    Margins Inner;
    int TitleBarHeight;
    FontSize TitleFont;
    int MessageBoxWidth;
    int CloseButtonMargin;
  } PopupFrameMetrics;
  int PopupMemoHeight;
  int PopupMemoMargin;
  int PopupButtonHeight;
  int BootPopupValue;
  struct {
    int MemoTop, FirstGap, SecondGap, SideMargin, ExtraWidth, ButtonWidth, ButtonRowHeight, ProgressBarHeight,
        BottomGap, MinimumWidth;
  } MessageBoxMetrics;
  struct {
    int Side, Top, Bottom;
  } ListBoxMetrics;
  MarginPair PictureBoxMetrics;

  // The dialog window
  FontSize DialogTitleFont;
  Point DialogPosition;
  Extent DialogSize;
  int DialogTitleStripHeight;
  Pixel DialogTitleStripColors[7];
  Point DialogTitlePosition;
  struct {
    /// Inside the window.
    Rect Area;
    int CornerCut;
  } DialogCloseButton;
  int DialogBodyLayerHeight;
  Pixel DialogBodyColors[8];
  int DialogShapeValues[4];

  // Pictures
  Pixel SeparatorColors[4];
  EFI_GUID BackgroundImage;
  EFI_GUID BottomImage;
  EFI_GUID HelpPanelImage;
  EFI_GUID MarkerIcon;
  EFI_GUID EditLineImage;
  EFI_GUID PickerImage;
  ImagePair ClockImages;
  ImagePair LanguageButtonImages;
  ImagePair OneOfButtonImages;
  ImagePair BackButtonImages;
  ImagePair CloseButtonImages;
  ImageTriple PopupButtonImages;
  /// All tabs have the same faces.
  ImageTriple TabButtonImages;
  ImageTriple TabIconImages[MaximumTabs];
  /// Of a plain item, an interactive item and an exit action.
  ImageTriple DefaultMenuIcons;
  /// A help text chooses one by the GUID that it has in `Layout1024`.
  EFI_GUID MenuIcons[17];
};

extern const ScreenLayout Layout1024;
extern const ScreenLayout Layout1920;

/// The large layout for 1920 x 1080 and 1920 x 1200; the small one, unscaled, for every other size.
const ScreenLayout& SelectLayout(Extent screen);

}  // namespace foyer
