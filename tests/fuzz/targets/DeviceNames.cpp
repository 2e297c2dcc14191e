// The names that legacy boot devices get from the device paths and the IDENTIFY data that other drivers give them.
#include "browser/special/DeviceNames.h"

#include "core/lib/ByteReader.h"
#include "core/lib/DevicePath.h"
#include "core/lib/Services.h"
#include "platform/uefi/LegacyBios.h"
#include "tests/fuzz/Target.h"
#include "tests/fuzz/targets/RunningDriver.h"

namespace foyer::test {
namespace {

constexpr size_t LongestName = 50;
constexpr size_t CapabilitiesWord = 76;

/// The bytes up to the path's end, or with an end node added. A path from a handle has no size, so its end must be
/// inside the bytes.
std::optional<Bytes> WellEndedPath(ByteSpan bytes) {
  if (const auto path = DevicePathView::From(bytes)) return Bytes(path->Bytes().begin(), path->Bytes().end());
  const Bytes ended = Join({{bytes.begin(), bytes.end()}, Pack(NodeHeader<END_DEVICE_PATH>())});
  if (const auto path = DevicePathView::From(ended)) return Bytes(path->Bytes().begin(), path->Bytes().end());
  return std::nullopt;
}

/// The drive's number, the capabilities word of every drive's IDENTIFY block, then the device's path.
FUZZ_TARGET(DeviceNames, input) {
  Machine& pc = RunningDriver();
  ByteReader in(input);
  const size_t drive = in.Read<uint8_t>().ValueOr();
  const uint16_t capabilities = in.Read<uint16_t>().ValueOr();
  const auto path = WellEndedPath(in.Rest());
  if (!path) return;

  std::vector<HDD_INFO> channels(4);
  for (HDD_INFO& channel : channels) {
    for (auto& identify : channel.IdentifyDrive) std::memcpy(&identify[CapabilitiesWord * 2], &capabilities, 2);
  }
  const Census before = pc.TakeCensus();
  const auto handle = InstallProtocol(*reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(path->data()));
  if (!handle) Complain("the path could not be installed");
  {
    const String name = DescribeMessagingDevicePath(*handle, drive, channels);
    if (name.size() > LongestName) Complain("a name longer than its field");
  }
  UninstallProtocol(*reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(path->data()), *handle);
  if (pc.TakeCensus() != before) Complain("naming a device leaked");
}

}  // namespace
}  // namespace foyer::test
