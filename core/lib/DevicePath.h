// Device paths: a view that is known to be well formed, and the owned paths built from views.
#pragma once

#include "core/lib/ByteReader.h"
#include "platform/uefi/DevicePath.h"

namespace foyer {

/// One node, header included.
struct DevicePathNode {
  ByteSpan Bytes;

  uint8_t Type() const { return Bytes[0]; }
  uint8_t SubType() const { return Bytes[1]; }
  ByteSpan Payload() const { return Bytes.subspan(sizeof(EFI_DEVICE_PATH_PROTOCOL)); }

  /// Node structs name their kind as `NodeType` and `NodeSubType`.
  template <typename Node>
  bool Is() const {
    return Type() == Node::NodeType && SubType() == Node::NodeSubType;
  }

  /// The node as its struct; an error when it is of another kind, or too short.
  template <typename Node>
  Result<Node> As() const {
    if (!Is<Node>()) return EFI_NOT_FOUND;
    return ReadAt<Node>(Bytes);
  }
};

/// A path whose nodes are all at least a header long and which ends in an end node. Iterating yields the nodes before
/// that end node. A default-made view is the empty path.
class DevicePathView {
 public:
  class Iterator {
   public:
    explicit Iterator(const uint8_t* at) : at_(at) {}
    DevicePathNode operator*() const { return {{at_, static_cast<size_t>(at_[2] | at_[3] << 8)}}; }
    Iterator& operator++() {
      at_ += (**this).Bytes.size();
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const uint8_t* at_;
  };

  constexpr DevicePathView() = default;

  /// The path that `bytes` begin with; EFI_INVALID_PARAMETER when it is malformed or does not end inside them.
  static Result<DevicePathView> From(ByteSpan bytes);
  /// A path that the firmware handed out, whose size only its nodes tell.
  static Result<DevicePathView> From(const EFI_DEVICE_PATH_PROTOCOL* path);
  static Result<DevicePathView> OfHandle(EFI_HANDLE handle);

  const EFI_DEVICE_PATH_PROTOCOL* Get() const {
    return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(bytes_.data());
  }
  /// With the end node, and without it.
  ByteSpan Bytes() const { return bytes_; }
  ByteSpan NodeBytes() const { return bytes_.first(bytes_.size() - sizeof(EndNode)); }
  bool empty() const { return NodeBytes().empty(); }
  Iterator begin() const { return Iterator(bytes_.data()); }
  Iterator end() const { return Iterator(bytes_.data() + NodeBytes().size()); }

  /// The end node stands in for the first and last node of the empty path.
  DevicePathNode FirstNode() const;
  DevicePathNode LastNode() const;
  /// The path from its second node on.
  DevicePathView WithoutFirstNode() const;
  bool operator==(DevicePathView other) const { return SameBytes(bytes_, other.bytes_); }

 private:
  friend class DevicePath;
  static constexpr uint8_t EndNode[] = {0x7F, 0xFF, 4, 0};

  explicit DevicePathView(ByteSpan bytes) : bytes_(bytes) {}

  ByteSpan bytes_ = EndNode;
};

/// A well-formed path in pool. A default-made one is the empty path.
class DevicePath {
 public:
  /// Whole nodes, in two runs, closed with an end node.
  static Result<DevicePath> FromNodes(ByteSpan nodes, ByteSpan moreNodes = {});

  DevicePathView View() const { return bytes_.empty() ? DevicePathView() : DevicePathView(bytes_); }
  operator DevicePathView() const { return View(); }
  const EFI_DEVICE_PATH_PROTOCOL* Get() const { return View().Get(); }

 private:
  Buffer bytes_;
};

Result<DevicePath> DuplicateDevicePath(DevicePathView path);
Result<DevicePath> AppendDevicePath(DevicePathView first, DevicePathView second);
Result<DevicePath> AppendDevicePathNode(DevicePathView path, ByteSpan node);
/// Of the path's first instance; EFI_NOT_FOUND when that has fewer than two nodes.
Result<DevicePath> DevicePathWithoutLastNode(DevicePathView path);
/// The handle's path, if a handle is given, followed by a file-path node.
Result<DevicePath> FileDevicePathForHandle(EFI_HANDLE handle, std::u16string_view fileName);

struct LocatedDevice {
  EFI_HANDLE Handle;
  DevicePathView Remaining;
};

/// The handle with the protocol whose own path covers most of `path`, and what is left of the path behind it.
Result<LocatedDevice> LocateDevice(const EFI_GUID& protocol, DevicePathView path);

}  // namespace foyer
