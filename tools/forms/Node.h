// One IFR opcode and the opcodes in its scope: the tree that the forms language builds.
#pragma once

#include <list>
#include <optional>
#include <stdexcept>

#include "browser/data/Records.h"
#include "platform/uefi/Ifr.h"
#include "tools/common/Files.h"

namespace foyer::tools {

/// The bytes of numbers and packed records, one after the other.
template <typename... Values>
Bytes Pack(const Values&... values) {
  Bytes out;
  (Put(out, values), ...);
  return out;
}

/// The low `width` bytes of a number.
Bytes PackNumber(uint64_t value, size_t width);

/// A whole opcode: its header, then `operands`.
Bytes Opcode(IfrOp op, const Bytes& operands = {}, bool opensScope = false);

struct Node {
  /// The opcode, without its scope bit. In a raw node, any bytes at all.
  Bytes Code;
  bool IsRaw = false;
  /// A scope is opened for children; this opens one without.
  bool AlwaysScoped = false;
  std::list<Node> Children;

  // What IFR cannot say, for the setup data.
  size_t Width = 0;  ///< Of a question's value.
  ControlAccess Access = ControlAccess::ByCondition;
  VariableFlags Storage = VariableFlags::None;
  std::optional<Bytes> Initial;

  Node& Add(IfrOp op, const Bytes& operands = {}, bool alwaysScoped = false);
  Node& AddRaw(Bytes bytes);

  bool Is(IfrOp op) const { return !IsRaw && IfrOp(Code[0]) == op; }
  bool IsScoped() const { return AlwaysScoped || !Children.empty(); }
  const Node* FindChild(IfrOp op) const;
  /// With its scope.
  size_t Size() const;
  void Write(Bytes& out) const;

  /// The opcode as one of the packed structs.
  template <typename Layout>
  Layout& As() {
    if (Code.size() < sizeof(Layout)) throw std::logic_error("this kind of item has no such property");
    return *reinterpret_cast<Layout*>(Code.data());
  }
  template <typename Layout>
  const Layout& As() const {
    return const_cast<Node*>(this)->As<Layout>();
  }
  /// What follows that struct.
  template <typename Layout>
  Bytes After() const {
    return {reinterpret_cast<const uint8_t*>(&As<Layout>() + 1), Code.data() + Code.size()};
  }
};

}  // namespace foyer::tools
