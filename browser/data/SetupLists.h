// The pages, controls, variables and form-set GUIDs that the browser works on.
#pragma once

#include "browser/data/Records.h"
#include "core/lib/Vector.h"

namespace foyer {

/// The handle of the pages of a form set that has been removed.
inline EFI_HII_HANDLE RemovedPageHandle() { return reinterpret_cast<EFI_HII_HANDLE>(0xFFFF); }

struct PageRecord : PageHead {
  /// In display order. Set through `SetupLists`, which keeps the array.
  std::span<ControlRecord* const> Controls;
};

/// Owns its records. None of them moves or is freed while the lists live, so a pointer to one, or a walk over a page's
/// controls, survives a driver callback that adds or replaces pages.
class SetupLists {
 public:
  size_t PageCount() const { return pages_.size(); }
  size_t VariableCount() const { return variables_.size(); }
  size_t GuidCount() const { return guids_.size(); }

  /// Null for an index outside the list. Page 0 is the root page.
  PageRecord* Page(size_t index) const { return index < pages_.size() ? pages_[index] : nullptr; }
  VariableRecord* Variable(size_t index) const { return index < variables_.size() ? variables_[index] : nullptr; }
  GuidRecord* Guid(size_t index) const { return index < guids_.size() ? guids_[index] : nullptr; }

  /// These three end when a record is added: loop by index where a driver may be called.
  std::span<PageRecord* const> Pages() const { return pages_; }
  std::span<VariableRecord* const> Variables() const { return variables_; }
  std::span<GuidRecord* const> Guids() const { return guids_; }

  /// Each appends a copy and answers its index.
  Result<uint16_t> AddPage(const PageHead& head, std::span<ControlRecord* const> controls = {});
  Result<uint32_t> AddVariable(const VariableRecord& variable);
  Result<uint16_t> AddGuid(const GuidRecord& guid);

  /// Keeps a control for a page to list. `defaults` is what follows the head; missing bytes are zero.
  Result<ControlRecord*> AddControl(const ControlRecord& head, ByteSpan defaults = {});
  /// The same for a record that has its defaults behind it.
  Result<ControlRecord*> CopyControl(const ControlRecord& record);
  EFI_STATUS SetControls(PageRecord& page, std::span<ControlRecord* const> controls);

  /// Zeroed memory, aligned to 8, that lives as long as the lists: for opcodes that controls point at.
  Result<MutableByteSpan> Allocate(size_t size);

 private:
  template <typename Record>
  Result<uint32_t> Append(Vector<Record*>& list, const Record& record);

  Vector<PageRecord*> pages_;
  Vector<VariableRecord*> variables_;
  Vector<GuidRecord*> guids_;
  Vector<Buffer> blocks_;
  MutableByteSpan unused_;
};

/// The lists in use: the built ones while form sets are parsed, else those of the setup data.
SetupLists& CurrentLists();
/// Makes the builder's lists current, until it passes null. They stay the builder's, and may go on growing.
void SetCurrentLists(SetupLists* built);

// Shorthands for the current lists. A record outside its list is null.
inline size_t PageCount() { return CurrentLists().PageCount(); }
inline size_t VariableCount() { return CurrentLists().VariableCount(); }
inline PageRecord* GetPageRecord(size_t index) { return CurrentLists().Page(index); }
inline VariableRecord* GetVariableRecord(size_t index) { return CurrentLists().Variable(index); }
inline GuidRecord* GetGuidRecord(const PageHead& page) { return CurrentLists().Guid(page.GuidIndex); }

}  // namespace foyer
