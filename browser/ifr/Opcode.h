// Walking opcodes in place. Every opcode that the browser points at lies in a package that `FormPackage` has checked,
// or in a copy of part of one, so lengths and scopes can be trusted here.
#pragma once

#include "core/lib/Memory.h"
#include "platform/uefi/Ifr.h"

namespace foyer {

using IfrOpcode = EFI_IFR_OP_HEADER;

inline ByteSpan OpcodeBytes(const IfrOpcode* op) { return {reinterpret_cast<const uint8_t*>(op), op->Length}; }

/// The opcode as its struct. Fields that lie beyond its length are zero.
template <typename Layout>
Layout ReadOpcode(const IfrOpcode* op) {
  Layout layout{};
  __builtin_memcpy(&layout, op, op->Length < sizeof(Layout) ? op->Length : sizeof(Layout));
  return layout;
}

/// What follows the fixed part: a name, a value, a list.
template <typename Layout>
ByteSpan OpcodeTail(const IfrOpcode* op) {
  return op->Length > sizeof(Layout) ? OpcodeBytes(op).subspan(sizeof(Layout)) : ByteSpan();
}

/// The first eight bytes, or fewer, as a little-endian number.
uint64_t NumberFromBytes(ByteSpan bytes);

/// How many bytes a value of this type takes; 0 for the types that have no size of their own.
size_t IfrTypeWidth(EFI_IFR_TYPE type);

/// False for null.
inline bool Is(const IfrOpcode* op, IfrOp code) { return op != nullptr && op->OpCode == code; }
/// Whether the opcode begins as an EFI_IFR_QUESTION. A reset button does not.
bool IsQuestion(const IfrOpcode* op);
/// InconsistentIf and NoSubmitIf.
bool IsCheck(const IfrOpcode* op);
/// The checks, SuppressIf, GrayOutIf and DisableIf.
bool IsCondition(const IfrOpcode* op);

inline const IfrOpcode* NextOpcode(const IfrOpcode* op) {
  return reinterpret_cast<const IfrOpcode*>(reinterpret_cast<const uint8_t*>(op) + op->Length);
}

/// The opcode behind this one and its whole scope.
const IfrOpcode* SkipScope(const IfrOpcode* op);

/// Every opcode inside a scope, at any depth, without the End that closes it:
/// `for (const IfrOpcode* op : ScopeWalk(question))`. An opcode that opens no scope has none.
class ScopeWalk {
 public:
  struct Done {};

  explicit ScopeWalk(const IfrOpcode* opener) : at_(NextOpcode(opener)), open_(opener->Scope) {}

  ScopeWalk begin() const { return *this; }
  Done end() const { return {}; }
  bool operator==(Done) const { return !open_ || (depth_ == 0 && at_->OpCode == IfrOp::End); }
  const IfrOpcode* operator*() const { return at_; }

  ScopeWalk& operator++() {
    depth_ += at_->Scope;
    depth_ -= at_->OpCode == IfrOp::End;
    at_ = NextOpcode(at_);
    return *this;
  }

  /// Steps over the current opcode and its whole scope.
  void Skip() { at_ = SkipScope(at_); }
  /// How many inner scopes are open at the current opcode. An End still counts the scope that it closes.
  size_t Depth() const { return depth_; }

 private:
  const IfrOpcode* at_;
  size_t depth_ = 0;
  bool open_;
};

/// The first such opcode inside the scope, or null.
const IfrOpcode* FindInScope(const IfrOpcode* opener, IfrOp code);

}  // namespace foyer
