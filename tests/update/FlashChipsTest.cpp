// The pieces under the flash utility: the SPI part library on the board's controller, image files, and the firmware
// volume served from memory.
#include <gmock/gmock.h>

#include "board/identity/BoardIdentity.h"
#include "core/lib/Services.h"
#include "platform/uefi/DevicePath.h"
#include "platform/uefi/FirmwareVolume.h"
#include "reference/board/chips/SpiFlash.h"
#include "tests/firmware/Machine.h"
#include "tools/flashimage/ImageBuilder.h"
#include "update/flash/ImageFile.h"
#include "update/flash/ImageScan.h"
#include "update/flash/MemoryFvb.h"
#include "update/flash/SpiFlash.h"

namespace foyer::test {
namespace {

// The chip's first byte appears here, and its 16 MiB end at 4 GiB. Chip offset 0x1000 is therefore
// addressed as 0xFF001000.
constexpr uint64_t Window = 0xFF000000;

// One JEDEC id with the name, total size in bytes and erase sector size that the library must
// derive from it.
struct PartCase {
  std::array<uint8_t, 3> Id;
  const char* Name;
  uint32_t Size;
  uint32_t SectorSize;
};

TEST(SpiParts, ThePartIsKnownByItsIdAndItsSizeByTheCapacityCode) {
  // Codes 0x17 and 0x18 give two to that power, 0x800000 and 0x1000000 bytes, but 0x19 gives
  // 0xE00000. The two 25P rows share a name and differ only in the code, which changes their
  // sector size as well as the total size.
  const PartCase cases[] = {
      {{0xC2, 0x20, 0x18}, "MXIC 25L/U Series", 0x1000000, 4096},
      {{0xEF, 0x40, 0x19}, "Winbond 25X/Q Series", 0xE00000, 4096},
      {{0x20, 0x20, 0x18}, "STM/Micron/Numonyx 25P Series", 0x1000000, 262144},
      {{0x20, 0x20, 0x17}, "STM/Micron/Numonyx 25P Series", 0x800000, 65536},
      {{0xBF, 0x25, 0x4B}, "SST 25VF Series", 0x800000, 4096},
      {{0x1F, 0x47, 0x00}, "ATMEL 26DF321/25DF321", 0x400000, 4096},
      {{0x7F, 0x9D, 0x46}, "PMC 25LV/LQ Series", 0x400000, 4096},
  };
  for (const PartCase& part : cases) {
    // Each id gets its own machine, and the id is replaced after the board has started, just
    // before the part is identified.
    Machine pc;
    pc.StartBoard();
    reference::gSpiFaults.JedecId = part.Id;
    IdentifyFlashPart(Window);
    ASSERT_NE(gFlashPart, nullptr) << part.Name;
    EXPECT_STREQ(gFlashPart->Name, part.Name);
    EXPECT_EQ(FlashPartSize(), part.Size) << part.Name;
    EXPECT_EQ(gFlashPart->SectorSize, part.SectorSize) << part.Name;
  }

  Machine pc;
  pc.StartBoard();
  // The last byte is the valid capacity code 0x18, but no part has the first two bytes. The lookup
  // must then clear gFlashPart, so callers have to test it for null.
  reference::gSpiFaults.JedecId = {0x12, 0x34, 0x18};
  IdentifyFlashPart(Window);
  EXPECT_EQ(gFlashPart, nullptr);
}

TEST(SpiParts, ReadsStopAtPagesAndProgrammingAndErasingReachTheChip) {
  Machine pc;
  Bytes& chip = pc.Chipset.FlashChip(0);
  // Multiplying by 3 gives each of the 256 offsets in a page its own byte value, so a read that
  // starts at the wrong place in a page is noticed.
  for (size_t i = 0; i < 0x2000; ++i) chip[i] = static_cast<uint8_t>(i * 3);
  pc.StartBoard();
  IdentifyFlashPart(Window);
  ASSERT_NE(gFlashPart, nullptr);

  uint8_t buffer[64] = {};
  size_t left = 40;
  // From 0xF0 only 16 bytes remain before the page ends at 0x100. The call returns 16 and lowers
  // the count from 40 to 24, and the caller has to go on from the new address.
  EXPECT_EQ(gFlashPart->Read(Window + 0xF0, buffer, left), 16u);
  EXPECT_EQ(left, 24u);
  EXPECT_EQ(buffer[0], static_cast<uint8_t>(0xF0 * 3));
  EXPECT_EQ(gFlashPart->Read(Window + 0x100, buffer, left), 24u);
  EXPECT_EQ(buffer[0], static_cast<uint8_t>(0x100 * 3));

  // One erase covers exactly the 4096 bytes from 0x1000, so the byte just below at 0xFFF must
  // survive.
  EXPECT_EQ(gFlashPart->Erase(Window + 0x1000), EFI_SUCCESS);
  EXPECT_TRUE(gFlashPart->IsEraseDone(Window + 0x1000, nullptr));
  EXPECT_TRUE(std::all_of(chip.begin() + 0x1000, chip.begin() + 0x2000, [](uint8_t byte) { return byte == 0xFF; }));
  EXPECT_EQ(chip[0xFFF], static_cast<uint8_t>(0xFFF * 3));

  const uint8_t blank[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  size_t count = sizeof(blank);
  // Blank bytes count as programmed, though they leave the erased cells at 0xFF. That is why real
  // data can go to the same place afterwards without another erase.
  EXPECT_EQ(gFlashPart->Program(Window + 0x1000, blank, count), 8u);
  EXPECT_EQ(count, 0u);
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  count = sizeof(data);
  // An odd address takes one byte at a time.
  EXPECT_EQ(gFlashPart->Program(Window + 0x1001, data, count), 1u);
  // The count has already dropped from 5 to 4, but the caller moves the data pointer and the
  // address itself. From the even address the rest goes in one call.
  EXPECT_EQ(gFlashPart->Program(Window + 0x1002, data + 1, count), 4u);
  EXPECT_TRUE(gFlashPart->IsProgramDone(Window + 0x1001, data, sizeof(data), nullptr));
  EXPECT_EQ(chip[0x1001], 1);
  EXPECT_EQ(chip[0x1005], 5);
}

TEST(SpiParts, APartThatErasesOnlyLargerSectorsRefusesToEraseABlock) {
  Machine pc;
  Bytes& chip = pc.Chipset.FlashChip(0);
  // The fill is not 0xFF, so an erase of even part of the 64 KiB would show.
  std::fill_n(chip.begin(), 0x10000, 0x5A);
  pc.StartBoard();
  reference::gSpiFaults.JedecId = {0x1C, 0x20, 0x18};
  IdentifyFlashPart(Window);
  ASSERT_NE(gFlashPart, nullptr);
  EXPECT_EQ(gFlashPart->SectorSize, 65536u);
  // Erasing would take 64 KiB at a time, so clearing one block would destroy its neighbours. The
  // call must refuse before it touches the chip.
  EXPECT_EQ(gFlashPart->Erase(Window), EFI_UNSUPPORTED);
  EXPECT_FALSE(gFlashPart->IsEraseDone(Window, nullptr));
  EXPECT_TRUE(std::all_of(chip.begin(), chip.begin() + 0x10000, [](uint8_t byte) { return byte == 0x5A; }));
}

TEST(SpiParts, AControllerThatNeverFinishesMovesNoBytes) {
  Machine pc;
  pc.StartBoard();
  IdentifyFlashPart(Window);
  ASSERT_NE(gFlashPart, nullptr);
  // Set only after the part is identified, so the read alone meets the stuck controller. It
  // returns 0 with the count unchanged, which lets a caller see that nothing moved.
  reference::gSpiFaults.Stuck = true;
  uint8_t buffer[16] = {};
  size_t left = sizeof(buffer);
  EXPECT_EQ(gFlashPart->Read(Window, buffer, left), 0u);
  EXPECT_EQ(left, sizeof(buffer));
}

TEST(ImageFiles, OnlyTheRawSizesAndAValidTrailerGiveAnImage) {
  const Bytes image = tools::MakeFirmwareImage({});
  const Bytes wrapped = tools::WrapImageInTrailer(image, 0x80);
  Bytes withTail = image;
  // The second raw size is 16 MiB plus 4 KiB, and such a file is kept whole, tail included.
  withTail.resize(0x1001000, 0xFF);
  // Its last 32 bytes look like a trailer, and are ignored.
  const Bytes fakeTrailer = tools::WrapImageInTrailer(Bytes(0x1001000 - 32 - 0x10, 0), 0x10);
  std::copy(fakeTrailer.end() - 32, fakeTrailer.end(), withTail.end() - 32);
  Bytes anyByte8 = tools::WrapImageInTrailer(image, 0);
  // Byte 8 of the 32-byte trailer rises by 0x77, and so does the checksum in its last byte. The
  // two still agree, which shows that this byte is summed but its value not checked.
  anyByte8[anyByte8.size() - 32 + 8] = 0x77;
  anyByte8.back() = static_cast<uint8_t>(anyByte8.back() + 0x77);
  Bytes offByOne = wrapped;
  offByOne.back() += 1;
  // The trailer itself is valid here, but the image inside it is one byte short of the chip, so a
  // matching checksum is not enough.
  Bytes shortRom = tools::WrapImageInTrailer(Bytes(0x1000000 - 1, 0), 64);

  // Each row gives a file and the offset and size of the image expected in it, or nothing when the
  // file must be refused.
  const std::pair<const char*, std::pair<Bytes, std::optional<std::pair<size_t, size_t>>>> cases[] = {
      {"raw", {image, std::pair{0u, 0x1000000u}}},
      {"raw with its tail", {withTail, std::pair{0u, 0x1001000u}}},
      {"trailer", {wrapped, std::pair{0x80u, 0x1000000u}}},
      {"trailer, byte 8 any", {anyByte8, std::pair{0u, 0x1000000u}}},
      {"checksum off by one", {offByOne, std::nullopt}},
      {"image short of the chip", {shortRom, std::nullopt}},
      {"short file", {Bytes(image.begin(), image.end() - 1), std::nullopt}},
  };
  for (const auto& [what, test] : cases) {
    // The result is a view into this buffer, not a copy, so the buffer has to outlive it and the
    // image's offset can be taken as a pointer difference.
    Bytes file = test.first;
    const auto rom = StripImageTrailer(file);
    ASSERT_EQ(rom.has_value(), test.second.has_value()) << what;
    if (!rom) continue;
    EXPECT_EQ(rom->data() - file.data(), static_cast<ptrdiff_t>(test.second->first)) << what;
    EXPECT_EQ(rom->size(), test.second->second) << what;
  }
}

TEST(ImageFiles, TheHighestTagDecidesAndVersionsReadAsTheBoardShowsThem) {
  Machine pc;
  pc.StartBoard();
  Bytes image = tools::MakeFirmwareImage(
      {.Letter = 'P', .Major = 1, .Minor = 20, .Suffix = 'A', .MinimumMajor = 1, .MinimumMinor = 10});
  const auto found = FindFirmwareIdInImage(image);
  ASSERT_TRUE(found);
  // The version packs letter, major, minor and suffix into one byte each: 0x50 is 'P', 0x01 is 1,
  // 0x14 is 20 and 0x41 is 'A'. The minimum has no letter, so 1.10 reads 0x010A00.
  EXPECT_EQ(found->Version, 0x50011441u);
  EXPECT_EQ(found->Minimum, 0x010A00u);
  EXPECT_EQ(FormatImageVersion(u"\\R5308.ROM", found->Version).ValueOr(), u"\\R5308.ROM (P1.20A)");
  // A suffix of '0' (0x30) and one of zero both mean that there is none.
  EXPECT_EQ(FormatImageVersion(u"X", 0x50011430).ValueOr(), u"X (P1.20)");
  EXPECT_EQ(FormatImageVersion(u"X", 0x50011400).ValueOr(), u"X (P1.20)");

  // Another board's block above this board's one hides it.
  const Bytes other = tools::MakeFirmwareImage({.Identity = "FY-OTHER", .IdentityOffset = 0xFFFFC0});
  // The 57 bytes copied hold the other board's block and end at 0xFFFFF9, inside the image. The
  // search does not fall back to the lower block that would match.
  std::copy(other.begin() + 0xFFFFC0, other.begin() + 0xFFFFC0 + 57, image.begin() + 0xFFFFC0);
  EXPECT_EQ(FindFirmwareIdInImage(image).Status(), EFI_NOT_FOUND);

  // Without the board's identity there is nothing to compare with. That gets its own status, apart
  // from an image that is for another board.
  pc.Without("BoardIdentity").StartBoard();
  EXPECT_EQ(FindFirmwareIdInImage(tools::MakeFirmwareImage({})).Status(), EFI_PROTOCOL_ERROR);
}

// The number leaves out the letter, so versions compare by major, minor and suffix: 1.4a is
// 0x010461 and P2.50 is 0x023200. The letter lives on in the text alone.
TEST(ImageFiles, TheBoardRunsTheVersionInItsBootChip) {
  const struct {
    Bytes Chip;
    uint32_t Running;
    std::string_view Text;
  } cases[] = {
      {tools::MakeFirmwareImage({.Major = 1, .Minor = 4, .Suffix = 'a'}), 0x010461, "F1.4a"},
      {tools::MakeFirmwareImage({.Letter = 'P', .Major = 2, .Minor = 50}), 0x023200, "P2.50"},
      // Another board's firmware, or none, runs no version.
      {tools::MakeFirmwareImage({.Identity = "FY-OTHER"}), 0, ""},
      {Bytes(RomSize, 0xFF), 0, ""},
  };
  for (const auto& test : cases) {
    Machine pc;
    pc.Chipset.FlashChip(0) = test.Chip;
    // Chip B always holds 3.0, so a version read from the wrong chip would show in each case.
    pc.Chipset.FlashChip(1) = tools::MakeFirmwareImage({.Major = 3});
    pc.StartBoard();
    EXPECT_EQ(GetRunningFirmwareVersion(), test.Running) << test.Text;
    EXPECT_EQ(std::string_view(LocateBoardIdentity()->VersionText), test.Text);
  }
}

TEST(ImageFiles, TheGateComparesTheRunningVersionWithTheImagesMinimum) {
  Machine pc;
  pc.Chipset.FlashChip(0) = tools::MakeFirmwareImage({.Major = 1, .Minor = 4, .Suffix = 'a'});
  pc.StartBoard();
  EXPECT_TRUE(
      ValidateFirmwareImage(tools::MakeFirmwareImage({.MinimumMajor = 1, .MinimumMinor = 4}), VersionGate::Closed));
  // The minor part is a whole number and no decimal fraction: 1.20 (0x011400) is above the running
  // 1.4a (0x010461), although 1.4 looks larger. With the gate open the minimum is not compared,
  // but an empty image is still refused.
  const Bytes demanding = tools::MakeFirmwareImage({.MinimumMajor = 1, .MinimumMinor = 20});
  EXPECT_FALSE(ValidateFirmwareImage(demanding, VersionGate::Closed));
  EXPECT_TRUE(ValidateFirmwareImage(demanding, VersionGate::Open));
  EXPECT_FALSE(ValidateFirmwareImage({}, VersionGate::Open));
}

TEST(ImageFiles, ACapsuleHeaderMovesTheIdentityWindowButNotWhatIsProgrammed) {
  Machine pc;
  pc.StartBoard();
  constexpr uint8_t capsuleGuid[16] = {0x8B, 0xA6, 0x3C, 0x4A, 0x23, 0x77, 0xFB, 0x48,
                                       0x80, 0x3D, 0x57, 0x8C, 0xC1, 0xFE, 0xC4, 0x4D};
  // Writes the capsule GUID over the first 16 bytes and a 16-bit offset, low byte first, into
  // bytes 28 and 29. The image keeps its length, since the header lies over it and not in front.
  const auto inCapsule = [&](Bytes image, uint16_t offset) {
    std::ranges::copy(capsuleGuid, image.begin());
    image[28] = static_cast<uint8_t>(offset);
    image[29] = static_cast<uint8_t>(offset >> 8);
    return image;
  };
  const Bytes low = tools::MakeFirmwareImage({.Minor = 30, .IdentityOffset = 0xE00010});
  const Bytes high = tools::MakeFirmwareImage({.Minor = 31, .IdentityOffset = 0xFFFFC0});
  EXPECT_EQ(ValidateFirmwareImage(low, VersionGate::Open), 0x46011E00u);
  // Counted from 0x20 further on, the low block lies below the window, and the highest one inside it.
  EXPECT_FALSE(ValidateFirmwareImage(inCapsule(low, 0x20), VersionGate::Open));
  EXPECT_EQ(ValidateFirmwareImage(inCapsule(high, 0x20), VersionGate::Open), 0x46011F00u);

  // The trailer, not the capsule, decides what the chip gets.
  Bytes file = tools::WrapImageInTrailer(inCapsule(high, 0x20), 0x40);
  const auto rom = StripImageTrailer(file);
  ASSERT_TRUE(rom);
  // The image begins right behind the trailer's prefix of 0x40 bytes. The capsule's 0x20 is not
  // added, so its header is part of what gets programmed.
  EXPECT_EQ(rom->data(), file.data() + 0x40);
  EXPECT_EQ(rom->size(), RomSize);
}

TEST(ImageScan, TheWaitBoxShowsALongPathByItsLastFolders) {
  Machine pc;
  pc.StartFirmware();
  // The whole path is 60 characters long. Its second backslash stands at index 31, which is where
  // the last folder is cut off.
  const std::u16string deep = u"\\" + std::u16string(30, u'a') + u"\\" + std::u16string(28, u'b');
  const std::u16string longTail = u"\\" + std::u16string(10, u'a') + u"\\" + std::u16string(44, u'b');
  // Its 51 characters are too many, and the only backslash is the first character. With no folder
  // boundary to cut at, there is no short form.
  const std::u16string noFolder = u"\\" + std::u16string(50, u'c');
  const std::u16string fits = u"\\" + std::u16string(46, u'd');
  const std::pair<std::u16string, std::optional<std::u16string>> cases[] = {
      {fits, fits},
      // 14 characters of the head, "..." and the 29 of the last folder make 46.
      {deep, deep.substr(0, 14) + u"..." + deep.substr(31)},
      // A tail of 45 characters leaves no room for the head.
      {longTail, u"..." + longTail.substr(11)},
      {noFolder, std::nullopt},
  };
  for (const auto& [path, shown] : cases) {
    const auto result = ShortenScanPath(path);
    ASSERT_EQ(result.has_value(), shown.has_value()) << path.size();
    if (result) EXPECT_EQ(result->View(), *shown);
  }
}

/// A volume of `blocks` blocks of `length` bytes, with room behind it.
Bytes VolumeOf(uint32_t blocks, uint32_t length, uint64_t declaredLength = 0) {
  // The 4096 bytes behind the blocks belong to the region but not to the volume, so a declared
  // length can differ from what the buffer could hold.
  Bytes volume(size_t{blocks} * length + 4096, 0xFF);
  EFI_FIRMWARE_VOLUME_HEADER header = {};
  // Zero stands for the true length, and another value lets a test declare a length that the block
  // map does not bear out.
  header.FvLength = declaredLength != 0 ? declaredLength : uint64_t{blocks} * length;
  header.Signature = EFI_FVH_SIGNATURE;
  header.Attributes = EFI_FVB2_READ_STATUS | EFI_FVB2_MEMORY_MAPPED | EFI_FVB2_WRITE_STATUS;
  header.HeaderLength = sizeof(header) + 16;
  std::memcpy(volume.data(), &header, sizeof(header));
  // The pair of zeros ends the block map, and the header length counts both entries.
  const EFI_FV_BLOCK_MAP_ENTRY map[2] = {{blocks, length}, {0, 0}};
  std::memcpy(volume.data() + sizeof(header), map, sizeof(map));
  return volume;
}

TEST(MemoryVolumes, BlocksFollowTheMapAndReadsStayInTheirBlock) {
  Machine pc;
  pc.StartFirmware();
  Bytes volume = VolumeOf(16, 0x10000);
  // Block 5 starts at 5 * 0x10000 = 0x50000, so this is the byte that a read of block 5 at offset
  // 0x10 must return first.
  volume[0x50010] = 0x42;
  const auto handle = InstallMemoryFvb(volume);
  ASSERT_TRUE(handle);
  auto* blocks = HandleProtocol<EFI_FIRMWARE_VOLUME_BLOCK2_PROTOCOL>(*handle);
  ASSERT_NE(blocks, nullptr);
  auto* path = HandleProtocol<MEMMAP_DEVICE_PATH>(*handle, EFI_DEVICE_PATH_PROTOCOL::Guid);
  ASSERT_NE(path, nullptr);
  // The ending address is the last byte and not the one after it. The spare 4096 bytes are left
  // out of the range.
  EXPECT_EQ(path->EndingAddress - path->StartingAddress, 16u * 0x10000 - 1);

  uint32_t attributes = 0;
  blocks->GetAttributes(blocks, &attributes);
  // The header asks for write status, but a volume served from memory must not offer it.
  EXPECT_EQ(attributes & EFI_FVB2_WRITE_STATUS, 0u);
  // The volume driver reads a volume in memory in place.
  EFI_PHYSICAL_ADDRESS address = 0;
  EXPECT_EQ(blocks->GetPhysicalAddress(blocks, &address), EFI_SUCCESS);
  EXPECT_EQ(address, reinterpret_cast<EFI_PHYSICAL_ADDRESS>(volume.data()));
  UINTN size = 0;
  UINTN count = 0;
  EXPECT_EQ(blocks->GetBlockSize(blocks, 5, &size, &count), EFI_SUCCESS);
  EXPECT_EQ(size, 0x10000u);
  // The count runs from the block asked about to the end of the map: 16 - 5 = 11. Block 16 is the
  // first that does not exist.
  EXPECT_EQ(count, 11u);
  EXPECT_EQ(blocks->GetBlockSize(blocks, 16, &size, &count), EFI_INVALID_PARAMETER);

  uint8_t buffer[32] = {};
  UINTN asked = 32;
  EXPECT_EQ(blocks->Read(blocks, 5, 0x10, &asked, buffer), EFI_SUCCESS);
  EXPECT_EQ(buffer[0], 0x42);
  asked = 32;
  // Only 8 bytes are left in the block. The read does not run on into the next one, but reports
  // the bad size together with the 8 bytes that were possible.
  EXPECT_EQ(blocks->Read(blocks, 5, 0x10000 - 8, &asked, buffer), EFI_BAD_BUFFER_SIZE);
  EXPECT_EQ(asked, 8u);
  asked = 32;
  EXPECT_EQ(blocks->Read(blocks, 16, 0, &asked, buffer), EFI_BAD_BUFFER_SIZE);
  EXPECT_EQ(asked, 0u);
}

TEST(MemoryVolumes, AVolumeThatReachesPastItsRegionIsRefused) {
  Machine pc;
  pc.StartFirmware();
  Bytes unsigned_ = VolumeOf(4, 0x1000);
  // Offset 40 is the first byte of the volume signature, behind 16 bytes of zero vector, a 16-byte
  // GUID and the 8-byte length.
  unsigned_[40] = 'X';
  // Declares 0x100000 bytes in a region of 4 * 0x1000 + 4096 = 0x5000.
  const Bytes tooLong = VolumeOf(4, 0x1000, 0x100000);
  // Here the region is large enough, but the map adds up to 400 * 0x1000 = 0x190000 bytes against
  // a declared length of 0x1000.
  const Bytes mapTooLarge = VolumeOf(400, 0x1000, 0x1000);
  for (const Bytes* volume : {static_cast<const Bytes*>(&unsigned_), &tooLong, &mapTooLarge}) {
    EXPECT_EQ(InstallMemoryFvb(*volume).Status(), EFI_VOLUME_CORRUPTED);
  }
  // Twenty bytes end before the length and the signature, so the size has to be checked before
  // either field is read.
  EXPECT_EQ(InstallMemoryFvb(ByteSpan(unsigned_).first(20)).Status(), EFI_VOLUME_CORRUPTED);
}

}  // namespace
}  // namespace foyer::test
