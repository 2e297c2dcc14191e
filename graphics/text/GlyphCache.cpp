#include "graphics/text/GlyphCache.h"

namespace foyer {
namespace {

// Room for several pages of Chinese at the largest size in use.
constexpr int SlotBits = 12;
constexpr size_t SlotCount = size_t{1} << SlotBits;
constexpr size_t MaximumUsedSlots = SlotCount * 3 / 4;
constexpr size_t CoverageBytes = size_t{1} << 20;

constexpr Glyph NoGlyph = {};

}  // namespace

EFI_STATUS GlyphCache::Open(Buffer pack) {
  TRY(engine_.Open(std::move(pack)));
  slots_ = TRY(Vector<Slot>::WithSize(SlotCount));
  coverage_ = TRY(Buffer::Uninitialized(CoverageBytes));
  return EFI_SUCCESS;
}

const Glyph& GlyphCache::Find(char16_t character, FontSize size) {
  const Slot& slot = Probe(character, size);
  return slot.Used ? slot.Rendered : Add(character, size);
}

GlyphCache::Slot& GlyphCache::Probe(char16_t character, FontSize size) {
  constexpr uint32_t GoldenRatio = 0x9E3779B1;
  const uint32_t key = character | static_cast<uint32_t>(size.Height) << 16;
  for (size_t index = key * GoldenRatio >> (32 - SlotBits);; index = (index + 1) % SlotCount) {
    Slot& slot = slots_[index];
    if (!slot.Used || (slot.Character == character && slot.Size == size)) return slot;
  }
}

const Glyph& GlyphCache::Add(char16_t character, FontSize size) {
  // A failure is not kept: memory may have been short only for the moment.
  Result<Glyph> glyph = engine_.Render(character, size);
  if (!glyph || glyph->Coverage.size() > CoverageBytes) return NoGlyph;
  if (usedSlots_ == MaximumUsedSlots || glyph->Coverage.size() > CoverageBytes - usedCoverage_) Clear();

  const MutableByteSpan kept = coverage_.Span().subspan(usedCoverage_, glyph->Coverage.size());
  usedCoverage_ += CopyBytes(kept, std::exchange(glyph->Coverage, kept));
  ++usedSlots_;
  Slot& slot = Probe(character, size);
  slot = {true, character, size, *glyph};
  return slot.Rendered;
}

void GlyphCache::Clear() {
  for (Slot& slot : slots_) slot.Used = false;
  usedSlots_ = usedCoverage_ = 0;
}

}  // namespace foyer
