// Device paths as bytes: building them, taking them apart, and spelling them out.
#pragma once

#include "platform/uefi/DevicePath.h"
#include "tests/firmware/Common.h"

namespace foyer::test {

/// The node with its header filled in, and `tail` behind its fixed part.
template <typename Node>
Bytes PathNode(Node node, const Bytes& tail = {}) {
  node.Header = NodeHeader<Node>(tail.size());
  return Join({Pack(node), tail});
}

Bytes FileNode(std::u16string_view name);
/// The root bridge, and a function on its bus.
Bytes PciNodes(uint8_t device, uint8_t function);
/// The nodes, closed with an end node.
Bytes MakePath(std::initializer_list<Bytes> nodes);

inline const EFI_DEVICE_PATH_PROTOCOL* AsPath(const uint8_t* bytes) {
  return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(bytes);
}
inline const EFI_DEVICE_PATH_PROTOCOL* AsPath(const Bytes& bytes) { return AsPath(bytes.data()); }

/// What stands before the first end node.
std::span<const uint8_t> NodesOf(const EFI_DEVICE_PATH_PROTOCOL* path);
std::vector<std::span<const uint8_t>> SplitNodes(const EFI_DEVICE_PATH_PROTOCOL* path);
Bytes CopyPath(const EFI_DEVICE_PATH_PROTOCOL* path);

template <typename Node>
std::optional<Node> NodeAs(std::span<const uint8_t> node) {
  if (node[0] != Node::NodeType || node[1] != Node::NodeSubType || node.size() < sizeof(Node)) return {};
  return Unpack<Node>(node);
}

/// The name in a file-path node.
std::u16string FileNameIn(std::span<const uint8_t> node);

std::u16string NodeToText(std::span<const uint8_t> node);
std::u16string PathToText(const EFI_DEVICE_PATH_PROTOCOL* path);

}  // namespace foyer::test
