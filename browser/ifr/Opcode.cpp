#include "browser/ifr/Opcode.h"

namespace foyer {

uint64_t NumberFromBytes(ByteSpan bytes) {
  uint64_t number = 0;
  CopyBytes(MutableBytesOf(number), bytes);
  return number;
}

size_t IfrTypeWidth(EFI_IFR_TYPE type) {
  switch (type) {
    case EFI_IFR_TYPE_NUM_SIZE_8:
    case EFI_IFR_TYPE_NUM_SIZE_16:
    case EFI_IFR_TYPE_NUM_SIZE_32:
    case EFI_IFR_TYPE_NUM_SIZE_64: return size_t{1} << type;
    case EFI_IFR_TYPE_BOOLEAN: return sizeof(BOOLEAN);
    case EFI_IFR_TYPE_TIME: return sizeof(EFI_HII_TIME);
    case EFI_IFR_TYPE_DATE: return sizeof(EFI_HII_DATE);
    case EFI_IFR_TYPE_STRING: return sizeof(EFI_STRING_ID);
    default: return 0;
  }
}

bool IsQuestion(const IfrOpcode* op) {
  if (op == nullptr) return false;
  switch (op->OpCode) {
    case IfrOp::OneOf:
    case IfrOp::Checkbox:
    case IfrOp::Numeric:
    case IfrOp::Password:
    case IfrOp::Action:
    case IfrOp::Ref:
    case IfrOp::Date:
    case IfrOp::Time:
    case IfrOp::String:
    case IfrOp::OrderedList: return true;
    default: return false;
  }
}

bool IsCheck(const IfrOpcode* op) { return Is(op, IfrOp::InconsistentIf) || Is(op, IfrOp::NoSubmitIf); }

bool IsCondition(const IfrOpcode* op) {
  return Is(op, IfrOp::SuppressIf) || Is(op, IfrOp::GrayOutIf) || Is(op, IfrOp::DisableIf) || IsCheck(op);
}

const IfrOpcode* SkipScope(const IfrOpcode* op) {
  if (!op->Scope) return NextOpcode(op);
  ScopeWalk walk(op);
  while (walk != walk.end()) ++walk;
  return NextOpcode(*walk);
}

const IfrOpcode* FindInScope(const IfrOpcode* opener, IfrOp code) {
  for (const IfrOpcode* op : ScopeWalk(opener)) {
    if (op->OpCode == code) return op;
  }
  return nullptr;
}

}  // namespace foyer
