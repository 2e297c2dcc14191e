#include "browser/special/OrderLists.h"

#include <algorithm>

#include "browser/data/Caches.h"
#include "core/boot/BootOptions.h"

namespace foyer {
namespace {

void Enable(std::span<uint16_t> order, uint16_t entry, uint16_t disabledMarker) {
  const auto present = std::ranges::find(order, entry);
  if (present == order.end()) {
    *std::ranges::find(order, disabledMarker) = entry;
  } else {
    std::shift_left(present, std::find(present, order.end(), disabledMarker), 1)[0] = entry;
  }
}

void Disable(std::span<uint16_t> rest, uint16_t disabledMarker, FunctionRef<bool(uint16_t)> staysLast) {
  const auto end = std::find_if(rest.begin() + 1, rest.end(), staysLast);
  *std::shift_left(rest.begin(), end, 1) = disabledMarker;
}

Result<Buffer> Reorder(uint32_t variable, std::span<const BootOption> options, uint16_t disabledMarker, uint16_t option,
                       size_t offset) {
  auto order = TRY(OrderFromBytes(gValueCache.Entry(variable)));
  while (order.size() < options.size()) TRY(order.Append(disabledMarker));

  const auto isHidden = [options](uint16_t number) {
    const auto found = std::ranges::find(options, number, &BootOption::Number);
    return found != options.end() && found->IsHidden();
  };
  TRY(MoveOrderEntry(order, offset / sizeof(uint16_t), option, disabledMarker, isHidden));
  return Buffer::Copy(ContentBytes(order));
}

}  // namespace

EFI_STATUS MoveOrderEntry(std::span<uint16_t> order, size_t position, uint16_t entry, uint16_t disabledMarker,
                          FunctionRef<bool(uint16_t)> staysLast) {
  if (position >= order.size()) return EFI_INVALID_PARAMETER;
  const uint16_t old = order[position];
  if (entry == old) return EFI_SUCCESS;

  if (old == disabledMarker) {
    Enable(order, entry, disabledMarker);
  } else if (entry == disabledMarker) {
    Disable(order.subspan(position), disabledMarker, staysLast);
  } else {
    std::ranges::replace(order, entry, old);
    order[position] = entry;
  }
  return EFI_SUCCESS;
}

Result<Buffer> ReorderBootOrder(uint16_t option, size_t offset) {
  return Reorder(FixedVariable::BootOrder, gBootOptions, gDisabledOrderMarker, option, offset);
}

Result<Buffer> ReorderDriverOrder(uint16_t option, size_t offset) {
  return Reorder(FixedVariable::DriverOrder, gDriverOptions, gDisabledDriverOrderMarker, option, offset);
}

}  // namespace foyer
