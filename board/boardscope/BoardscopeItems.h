// The classes of the board overview's items: each finds one kind of device and tells what it found.
#pragma once

#include "board/boardscope/BoardscopeItem.h"
#include "board/boardscope/ItemTable.h"
#include "board/boardscope/Spd.h"
#include "platform/protocols/SataDiskInfo.h"

struct CpuInfoRecord;
struct UsbDeviceEntry;
struct UsbDriverTable;

namespace foyer {

/// Opens an enlarged panel of the board, which carries items of its own.
class BoardscopeZoomArea final : public BoardscopeItem {
 public:
  EFI_STATUS Initialize(BoardscopePage& page) override;
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;
  bool OpensPanel() const override { return true; }

 private:
  uint8_t OpenedPanel() const { return static_cast<uint8_t>(Parameters[0]); }

  Rect board_;
  Owned<GraphicsLayer> backdrop_;
};

/// A part of the board that tells only its name, in up to three lines.
class BoardscopeComponentLabel final : public BoardscopeItem {
 public:
  EFI_STATUS Initialize(BoardscopePage& page) override;
  EFI_STATUS Draw() override;

 private:
  BoardscopeInfoLines lines_;
};

/// The board's own display connector, which the video BIOS says has a monitor or not.
class BoardscopeVgaPort final : public BoardscopeItem {
 public:
  EFI_STATUS Initialize(BoardscopePage& page) override;
  EFI_STATUS Draw() override;
};

class BoardscopeUsbPort final : public BoardscopeItem {
 public:
  EFI_STATUS Initialize(BoardscopePage& page) override;
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

  /// Whether a device of the USB driver's table sits on the port that `port` describes; the device shown is taken
  /// from the matches.
  bool IsUsbDeviceOnPort(uint64_t port);

 private:
  bool FindDevice() { return IsUsbDeviceOnPort(Parameters[0]) || IsUsbDeviceOnPort(Parameters[1]); }

  uint16_t vendorId_ = 0;
  uint8_t deviceType_ = 0;
  const char* productName_ = nullptr;
  size_t productLength_ = 0;
};

class BoardscopeAudioJack final : public BoardscopeItem {
 public:
  EFI_STATUS Initialize(BoardscopePage& page) override;
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

 private:
  bool ReadPlugged() const;

  uint32_t memoryBase_ = 0;
  bool plugged_ = false;
};

class BoardscopeProcessor final : public BoardscopeItem {
 public:
  EFI_STATUS Initialize(BoardscopePage& page) override;
  EFI_STATUS Draw() override;

 private:
  const CpuInfoRecord* record_ = nullptr;
};

/// A device of the super-I/O chip, as the driver that runs it last found it.
class BoardscopeSioDevice final : public BoardscopeItem {
 public:
  EFI_STATUS Initialize(BoardscopePage& page) override;
  EFI_STATUS Draw() override;
};

class BoardscopeLanPort final : public BoardscopeItem {
 public:
  EFI_STATUS Initialize(BoardscopePage& page) override;
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(ActionRecord& action) override;

 private:
  uint8_t ReadLinkState() const;

  uint64_t registers_ = 0;
  uint8_t linkState_ = 0;
};

/// One byte of the SPD of the module in a slot (0xA1 to 0xD2: channel and DIMM), from page 1 for offsets from 256 on,
/// through the processor's SMBus controllers. EFI_DEVICE_ERROR when nothing answered; `value` is what was read.
EFI_STATUS ReadSpdByte(uint8_t slot, uint16_t offset, uint8_t& value);

/// What a slot that holds this module says of it, under the slot's label: size and speed, and the XMP profiles.
BoardscopeInfoLines DescribeDimm(std::u16string_view label, const DimmModule& module);

class BoardscopeDimmSlot final : public BoardscopeItem {
 public:
  EFI_STATUS Initialize(BoardscopePage& page) override;
  EFI_STATUS Draw() override;

 private:
  DimmModule module_;
};

class BoardscopePciSlot final : public BoardscopeItem {
 public:
  EFI_STATUS Initialize(BoardscopePage& page) override;
  EFI_STATUS Draw() override;
  void SetPosition(Point position) override;
  void SetDimensions(Extent size) override;

 private:
  EFI_STATUS FindCard();

  BoardscopeInfoLines lines_;
};

class BoardscopeSataPort final : public BoardscopeItem {
 public:
  EFI_STATUS Initialize(BoardscopePage& page) override;
  EFI_STATUS Draw() override;
  void SetPosition(Point position) override;
  void SetDimensions(Extent size) override;

 private:
  bool twoDevices_ = false;
  SataDiskData* first_ = nullptr;
  SataDiskData* second_ = nullptr;
};

/// A present item's hot area moved and grown by the packed offsets of one of its parameters.
Point OffsetPosition(uint64_t offsets, Point position);
Extent OffsetDimensions(uint64_t offsets, Extent size);

}  // namespace foyer
