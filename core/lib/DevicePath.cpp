#include "core/lib/DevicePath.h"

#include "core/lib/Services.h"

namespace foyer {
namespace {

/// No sound path comes near this size, so the walk over one of unknown size gives up here.
constexpr size_t LongestPath = 0x10000;

/// Old firmware sets the top bit of an end node's type.
bool EndsInstance(uint8_t type) { return (type & 0x7F) == END_DEVICE_PATH_TYPE; }

bool EndsPath(const EFI_DEVICE_PATH_PROTOCOL& node) {
  return EndsInstance(node.Type) && node.SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE;
}

}  // namespace

Result<DevicePathView> DevicePathView::From(ByteSpan bytes) {
  ByteReader in(bytes, EFI_INVALID_PARAMETER);
  for (;;) {
    const auto node = TRY(in.Read<EFI_DEVICE_PATH_PROTOCOL>());
    // No node has type 0: a path that holds one is damaged or was never written, and is not read on into memory.
    if (node.Type == 0 || node.Length < sizeof(node)) return EFI_INVALID_PARAMETER;
    if (EndsPath(node)) return DevicePathView(bytes.first(in.Position()));
    TRY(in.Skip(node.Length - sizeof(node)));
  }
}

Result<DevicePathView> DevicePathView::From(const EFI_DEVICE_PATH_PROTOCOL* path) {
  if (path == nullptr) return EFI_INVALID_PARAMETER;
  return From({reinterpret_cast<const uint8_t*>(path), LongestPath});
}

Result<DevicePathView> DevicePathView::OfHandle(EFI_HANDLE handle) {
  const auto* path = HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(handle);
  if (path == nullptr) return EFI_UNSUPPORTED;
  return From(path);
}

DevicePathNode DevicePathView::FirstNode() const { return empty() ? DevicePathNode{bytes_} : *begin(); }

DevicePathNode DevicePathView::LastNode() const {
  DevicePathNode last = FirstNode();
  for (const DevicePathNode node : *this) last = node;
  return last;
}

DevicePathView DevicePathView::WithoutFirstNode() const {
  return empty() ? *this : DevicePathView(bytes_.subspan(FirstNode().Bytes.size()));
}

Result<DevicePath> DevicePath::FromNodes(ByteSpan nodes, ByteSpan moreNodes) {
  DevicePath path;
  TRY(path.bytes_.Reserve(nodes.size() + moreNodes.size() + sizeof(DevicePathView::EndNode)));
  for (const ByteSpan run : {nodes, moreNodes, ByteSpan(DevicePathView::EndNode)}) TRY(path.bytes_.AppendAll(run));
  path.bytes_.Truncate(TRY(DevicePathView::From(path.bytes_)).Bytes().size());
  return path;
}

Result<DevicePath> DuplicateDevicePath(DevicePathView path) { return DevicePath::FromNodes(path.NodeBytes()); }

Result<DevicePath> AppendDevicePath(DevicePathView first, DevicePathView second) {
  return DevicePath::FromNodes(first.NodeBytes(), second.NodeBytes());
}

Result<DevicePath> AppendDevicePathNode(DevicePathView path, ByteSpan node) {
  return DevicePath::FromNodes(path.NodeBytes(), node);
}

Result<DevicePath> DevicePathWithoutLastNode(DevicePathView path) {
  size_t lastStart = 0;
  size_t end = 0;
  for (const DevicePathNode node : path) {
    if (EndsInstance(node.Type())) break;
    lastStart = std::exchange(end, end + node.Bytes.size());
  }
  if (lastStart == 0) return EFI_NOT_FOUND;
  return DevicePath::FromNodes(path.Bytes().first(lastStart));
}

Result<DevicePath> FileDevicePathForHandle(EFI_HANDLE handle, std::u16string_view fileName) {
  const size_t nameSize = (fileName.size() + 1) * sizeof(CHAR16);
  if (nameSize > UINT16_MAX - sizeof(FILEPATH_DEVICE_PATH)) return EFI_INVALID_PARAMETER;
  Buffer node = TRY(Buffer::WithSize(sizeof(FILEPATH_DEVICE_PATH) + nameSize));
  WriteAt(node, 0, NodeHeader<FILEPATH_DEVICE_PATH>(nameSize));
  CopyBytes(node.Span().subspan(sizeof(FILEPATH_DEVICE_PATH)), ContentBytes(fileName));
  return AppendDevicePathNode(handle != nullptr ? DevicePathView::OfHandle(handle).ValueOr() : DevicePathView(), node);
}

Result<LocatedDevice> LocateDevice(const EFI_GUID& protocol, DevicePathView path) {
  const EFI_DEVICE_PATH_PROTOCOL* remaining = path.Get();
  EFI_HANDLE handle = nullptr;
  TRY(gBootServices->LocateDevicePath(&protocol, &remaining, &handle));
  return LocatedDevice{handle, TRY(DevicePathView::From(remaining))};
}

}  // namespace foyer
