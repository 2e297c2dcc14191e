#include "tools/forms/Node.h"

namespace foyer::tools {

Bytes PackNumber(uint64_t value, size_t width) {
  Bytes bytes = Pack(value);
  bytes.resize(width);
  return bytes;
}

Bytes Opcode(IfrOp op, const Bytes& operands, bool opensScope) {
  constexpr size_t LongestOpcode = 0x7F;
  const size_t length = sizeof(EFI_IFR_OP_HEADER) + operands.size();
  if (length > LongestOpcode) throw std::logic_error("an opcode is too long");
  Bytes code = Pack(EFI_IFR_OP_HEADER{op, static_cast<uint8_t>(length), opensScope});
  PutBytes(code, operands);
  return code;
}

Node& Node::Add(IfrOp op, const Bytes& operands, bool alwaysScoped) {
  return Children.emplace_back(Node{.Code = Opcode(op, operands), .AlwaysScoped = alwaysScoped});
}

Node& Node::AddRaw(Bytes bytes) { return Children.emplace_back(Node{.Code = std::move(bytes), .IsRaw = true}); }

const Node* Node::FindChild(IfrOp op) const {
  for (const Node& child : Children) {
    if (child.Is(op)) return &child;
  }
  return nullptr;
}

size_t Node::Size() const {
  size_t size = Code.size() + (IsScoped() ? sizeof(EFI_IFR_OP_HEADER) : 0);
  for (const Node& child : Children) size += child.Size();
  return size;
}

void Node::Write(Bytes& out) const {
  const size_t start = out.size();
  PutBytes(out, Code);
  if (!IsScoped()) return;
  reinterpret_cast<EFI_IFR_OP_HEADER&>(out[start]).Scope = true;
  for (const Node& child : Children) child.Write(out);
  PutBytes(out, Opcode(IfrOp::End));
}

}  // namespace foyer::tools
