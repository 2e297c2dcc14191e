// The firmware volume that carries the driver and its data.
#include <gmock/gmock.h>

#include "platform/uefi/FirmwareVolume.h"
#include "platform/uefi/FirmwareVolume2.h"
#include "tools/common/Volume.h"

namespace foyer::tools {
namespace {

TEST(Volume, TheFreeSpaceAfterTheLastFileIsNoneOrHoldsAFileHeader) {
  constexpr size_t Block = 4096;
  // The volume's header takes 72 bytes, and a file of one raw section 28 more than the section's data.
  constexpr size_t Before = 72 + 28;
  for (const size_t free : {0, 8, 16, 24, 32}) {
    SCOPED_TRACE(free);
    VolumeBuilder volume;
    volume.AddSection("63819805-67BB-46EF-AA8D-1524A19A01E4"_guid, EFI_SECTION_RAW, Bytes(Block - Before - free, 7));
    const Bytes built = volume.Build();
    ASSERT_EQ(built.size() % Block, 0U);
    const size_t room = built.size() - (Block - free);
    EXPECT_TRUE(room == 0 || room >= sizeof(EFI_FFS_FILE_HEADER)) << room;
    EXPECT_TRUE(std::all_of(built.end() - static_cast<ptrdiff_t>(room), built.end(),
                            [](uint8_t byte) { return byte == 0xFF; }));
  }
}

}  // namespace
}  // namespace foyer::tools
