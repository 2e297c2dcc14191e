// The board overview's items: which class looks at what, where on which panel.
#pragma once

#include <span>

#include "board/boardscope/BoardscopeItem.h"

namespace foyer {

enum class BoardscopeItemClass : uint8_t {
  /// A row that a presence test dropped, or whose area another row already stands for, until the next boot.
  Used,
  ZoomArea,
  ComponentLabel,
  VgaPort,
  UsbPort,
  AudioJack,
  Processor,
  SioDevice,
  LanPort,
  DimmSlot,
  PciSlot,
  SataPort,
};

struct BoardscopeItemRow {
  BoardscopeItemClass Class;
  std::array<uint64_t, 5> Parameters;
  Str Label;
  const EFI_GUID* Image;
  BoardscopePanel Panel;
  /// The hot area, from the panel's origin.
  uint16_t X, Y, Width, Height;

  bool SameArea(const BoardscopeItemRow& other) const {
    return Panel == other.Panel && X == other.X && Y == other.Y && Width == other.Width && Height == other.Height;
  }
};

/// The rows in the order in which items are made, drawn and stepped through. Marks written into it last until the
/// next boot.
std::span<BoardscopeItemRow> BoardscopeItemTable();

/// An item of that class, with nothing found yet.
Result<Owned<BoardscopeItem>> CreateBoardscopeItem(BoardscopeItemClass kind);

}  // namespace foyer
