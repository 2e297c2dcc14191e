// Boot options and device paths as NVRAM holds them, where any program that may write variables can put them.
#include "core/lib/LoadOption.h"
#include "tests/firmware/Machine.h"
#include "tests/fuzz/Target.h"
#include "ui/DevicePathText.h"

namespace foyer::test {
namespace {

constexpr size_t EndNodeSize = 4;
constexpr size_t LongestDisplayText = 511;

/// A path made from sound ones must be sound, and hold exactly the nodes it was made of.
void MustHoldNodes(const Result<DevicePath>& made, size_t nodeBytes) {
  if (!made) return;
  const auto view = DevicePathView::From(made->View().Bytes());
  if (!view || view->Bytes().size() != nodeBytes + EndNodeSize) Complain("a path came out malformed");
}

void TakeApart(DevicePathView path) {
  size_t nodes = 0;
  size_t bytes = 0;
  for (const DevicePathNode node : path) {
    if (node.Bytes.size() < EndNodeSize) Complain("a node shorter than its header");
    bytes += node.Bytes.size();
    ++nodes;
  }
  if (bytes != path.NodeBytes().size()) Complain("the nodes do not add up to the path");

  DevicePathView rest = path;
  for (size_t i = 0; i < nodes; ++i) rest = rest.WithoutFirstNode();
  if (!rest.empty()) Complain("dropping every node left some");
  const ByteSpan last = path.LastNode().Bytes;
  if (!path.empty() && last.data() + last.size() != path.NodeBytes().data() + path.NodeBytes().size()) {
    Complain("the last node is not at the end");
  }

  MustHoldNodes(DuplicateDevicePath(path), path.NodeBytes().size());
  MustHoldNodes(AppendDevicePath(path, path), 2 * path.NodeBytes().size());
  size_t shorter = path.NodeBytes().size();
  for (auto cut = DevicePathWithoutLastNode(path); cut; cut = DevicePathWithoutLastNode(*cut)) {
    if (cut->View().NodeBytes().size() >= shorter) Complain("removing the last node did not shorten the path");
    shorter = cut->View().NodeBytes().size();
  }

  const auto text = DevicePathToDisplayText(path);
  if (text && text->size() > LongestDisplayText) Complain("the display text is too long");
}

}  // namespace

// The input is tried as a whole `Boot####` variable and as a bare path.
FUZZ_TARGET(DevicePaths, input) {
  const Pool& pool = SharedFirmware().Pool;
  const size_t blocks = pool.BlocksInUse();
  {
    if (const auto option = ParseLoadOption(input)) {
      if (option->Path.Bytes().size() > option->FilePathList.size()) Complain("the path runs past its list");
      TakeApart(option->Path);
    }
    if (const auto path = DevicePathView::From(input)) TakeApart(*path);
  }
  if (pool.BlocksInUse() != blocks) Complain("taking paths apart leaked");
}

}  // namespace foyer::test
