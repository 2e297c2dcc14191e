// The browser's own copy of a driver's forms package. This is where forms stop being hostile: a package is checked
// once, as it is copied, and everything else walks it in place.
#pragma once

#include "browser/ifr/Opcode.h"
#include "core/lib/Vector.h"

namespace foyer {

class FormPackage {
 public:
  /// `package` begins with its header. EFI_UNSUPPORTED for another type of package. EFI_INVALID_PARAMETER unless it is
  /// one form set, with every opcode long enough for its kind and every scope closed.
  static Result<FormPackage> From(ByteSpan package);

  /// A default-made package is empty, and has nothing else to tell.
  bool empty() const { return bytes_.empty(); }
  /// With the header.
  size_t size() const { return bytes_.size(); }

  const IfrOpcode* FormSet() const;
  EFI_IFR_FORM_SET Head() const { return ReadOpcode<EFI_IFR_FORM_SET>(FormSet()); }
  uint16_t Class() const { return class_; }
  uint16_t SubClass() const { return subClass_; }

  /// The Form and FormMap opcodes, in order.
  std::span<const IfrOpcode* const> Forms() const { return forms_; }
  bool HasForm(EFI_FORM_ID id) const;

  /// Null unless an opcode other than End begins at this offset from the header.
  const IfrOpcode* OpcodeAt(uint64_t offset) const;

 private:
  EFI_STATUS CheckOpcodes();
  void ReadFormSetClass();

  Buffer bytes_;
  Buffer starts_;  ///< One bit for each byte.
  Vector<const IfrOpcode*> forms_;
  uint16_t class_ = 0;
  uint16_t subClass_ = 0;
};

inline bool IsForm(const IfrOpcode* op) { return Is(op, IfrOp::Form) || Is(op, IfrOp::FormMap); }
inline EFI_FORM_ID FormIdOf(const IfrOpcode* form) { return ReadOpcode<EFI_IFR_FORM_MAP>(form).FormId; }

/// The first forms package of a package list; EFI_NOT_FOUND when it has none.
Result<FormPackage> GetFormPackage(EFI_HII_HANDLE handle);

}  // namespace foyer
