/*
 * Stands in for the firmware's image services. Loader files are 512-byte blocks with real-looking
 * headers and no code, so starting one means recording a Launch, calling OnLaunch and then acting
 * out what the block says: boot or return a status. PowerOn must run first, since it puts the
 * services into the boot services table and registers the board and driver images. LoadImage then
 * finds the bytes through the device path, StartImage reads them back, and UnloadImage drops them.
 * Handles and images_ have to change together, because the protocol on a handle points into its
 * Image.
 */
#include "tests/firmware/kernel/Images.h"

#include <algorithm>

#include "platform/uefi/Hii.h"
#include "platform/uefi/LoadFile.h"
#include "platform/uefi/SimpleFileSystem.h"
#include "tests/firmware/kernel/Events.h"
#include "tests/firmware/kernel/Handles.h"
#include "tests/firmware/kernel/Paths.h"
#include "tests/firmware/kernel/Volume.h"
#include "tools/common/Files.h"

namespace foyer::test {
namespace {

/// The headers of an x86-64 UEFI application, and in place of its code what it would do.
struct [[gnu::packed]] PretendLoader {
  char DosMagic[2] = {'M', 'Z'};
  uint8_t DosHeader[58] = {};
  // Equals the offset of PeMagic: 2 + 58 + 4 bytes stand before it. The sizes of the filler arrays
  // keep the real header offsets, so they can't change on their own.
  uint32_t PeOffset = 64;
  char PeMagic[4] = {'P', 'E', 0, 0};
  uint16_t Machine = 0x8664;
  uint8_t FileHeader[14] = {};
  uint16_t OptionalHeaderSize = 240;
  uint16_t Characteristics = 0x22;
  uint16_t OptionalMagic = 0x20B;
  uint8_t Layout[66] = {};
  uint16_t Subsystem = 10;
  uint8_t Directories[170] = {};

  // From here on the fields differ between loaders, and IsLoader compares just what stands before
  // them. They begin at 328, which is the optional header's start at 88 plus its 240 bytes.
  bool Boots = false;
  EFI_STATUS Answer = EFI_SUCCESS;
  char Name[175] = {};
};
static_assert(sizeof(PretendLoader) == 512);

Bytes MakeLoader(PretendLoader loader, std::string_view name) {
  // Stops one byte short of the array, so a name of 175 characters or more is cut to 174 and still
  // ends in a zero.
  name.copy(loader.Name, sizeof(loader.Name) - 1);
  return Pack(loader);
}

bool IsLoader(const Bytes& contents) {
  const PretendLoader model;
  return contents.size() >= sizeof(model) && std::memcmp(contents.data(), &model, offsetof(PretendLoader, Boots)) == 0;
}

template <typename Protocol>
Protocol* Locate(const EFI_DEVICE_PATH_PROTOCOL*& path, EFI_HANDLE& device) {
  // On success LocateDevicePath moves path to the nodes behind the device that it found, which is
  // what the readers below take.
  Handles& handles = The<Handles>();
  return Succeeded(handles.LocateDevicePath(&Protocol::Guid, &path, &device)) ? handles.Get<Protocol>(device) : nullptr;
}

Bytes ReadFromVolume(const EFI_DEVICE_PATH_PROTOCOL* path) {
  const auto nodes = SplitNodes(path);
  // The first remaining node decides; without one, or with one of another kind, the result is
  // empty and LoadImage answers EFI_NOT_FOUND.
  const auto file = nodes.empty() ? std::nullopt : NodeAs<MEDIA_FW_VOL_FILEPATH_DEVICE_PATH>(nodes.front());
  return file ? The<Volume>().Section(file->FvFileName, EFI_SECTION_PE32) : Bytes();
}

Bytes ReadFromFileSystem(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL& volume, const EFI_DEVICE_PATH_PROTOCOL* path) {
  std::u16string name;
  for (const auto node : SplitNodes(path)) {
    if (!NodeAs<FILEPATH_DEVICE_PATH>(node)) return {};
    // Nodes EFI and a.efi become \EFI\a.efi. A node of another kind gives up the whole path.
    name += u"\\" + FileNameIn(node);
  }
  EFI_FILE_PROTOCOL* root = nullptr;
  EFI_FILE_PROTOCOL* file = nullptr;
  if (name.empty() || Failed(volume.OpenVolume(&volume, &root))) return {};
  // One loader's size is also the most that is read: a longer file is cut to its first 512 bytes,
  // and a shorter one shrinks below to the size that Read reported.
  Bytes contents(sizeof(PretendLoader));
  UINTN size = 0;
  if (Succeeded(root->Open(root, &file, name.c_str(), EFI_FILE_MODE_READ, 0))) {
    size = contents.size();
    if (Failed(file->Read(file, &size, contents.data()))) size = 0;
    file->Close(file);
  }
  root->Close(root);
  contents.resize(size);
  return contents;
}

Bytes ReadThroughLoadFile(EFI_LOAD_FILE_PROTOCOL& loader, const EFI_DEVICE_PATH_PROTOCOL* path, bool bootPolicy) {
  UINTN size = 0;
  // The first call has no buffer and serves to learn the size, so any answer but
  // EFI_BUFFER_TOO_SMALL, even success, counts as no file.
  if (loader.LoadFile(&loader, path, bootPolicy, &size, nullptr) != EFI_BUFFER_TOO_SMALL) return {};
  Bytes contents(size);
  return Succeeded(loader.LoadFile(&loader, path, bootPolicy, &size, contents.data())) ? contents : Bytes();
}

/// Leaves `path` at what lies behind the device.
Bytes ReadImage(const EFI_DEVICE_PATH_PROTOCOL*& path, EFI_HANDLE& device, bool bootPolicy) {
  // The first protocol found on the path settles the source. A file missing there isn't looked for
  // through the next protocol.
  if (Locate<EFI_FIRMWARE_VOLUME2_PROTOCOL>(path, device)) return ReadFromVolume(path);
  if (auto* volume = Locate<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(path, device)) return ReadFromFileSystem(*volume, path);
  if (auto* loader = Locate<EFI_LOAD_FILE_PROTOCOL>(path, device))
    return ReadThroughLoadFile(*loader, path, bootPolicy);
  return {};
}

}  // namespace

Bytes BootingLoader(std::string_view name) { return MakeLoader({.Boots = true}, name); }

Bytes ReturningLoader(std::string_view name, EFI_STATUS status) { return MakeLoader({.Answer = status}, name); }

std::vector<std::string> Images::LaunchedNames() const {
  std::vector<std::string> names;
  for (const Launch& launch : Launches) names.push_back(launch.Name);
  return names;
}

void Images::PowerOn(EFI_SYSTEM_TABLE& table) {
  table_ = &table;
  // Untrusted and OnLaunch are left as they are, so what a test sets up before power-on still
  // holds after it.
  images_.clear();
  Launches.clear();
  WatchdogSeconds = 0;
  table.BootServices->LoadImage = Service<&Images::LoadImage>;
  table.BootServices->StartImage = Service<&Images::StartImage>;
  table.BootServices->UnloadImage = Service<&Images::UnloadImage>;
  table.BootServices->SetWatchdogTimer = Service<&Images::SetWatchdogTimer>;

  // Static, so the file is read once and the pointer given to Install below outlives every power
  // cycle.
  static const Bytes strings = tools::ReadFile(FOYER_STRING_PACKAGES);
  const Bytes driverFile = PathNode(MEDIA_FW_VOL_FILEPATH_DEVICE_PATH{.FvFileName = DriverFileGuid});
  board_ = Add(nullptr, nullptr, MakePath({})).Handle;
  driver_ = Add(nullptr, The<Volume>().Handle(), MakePath({driverFile})).Handle;
  The<Handles>().Install(driver_, EFI_HII_PACKAGE_LIST_HEADER::Guid, strings.data());
}

Images::Image& Images::Add(EFI_HANDLE parent, EFI_HANDLE device, Bytes filePath) {
  Image& image = images_.emplace_back();
  // Has to be in place before Protocol is filled in, which points into it.
  image.FilePath = std::move(filePath);
  image.Protocol = {.Revision = 0x1000,
                    .ParentHandle = parent,
                    .SystemTable = table_,
                    .DeviceHandle = device,
                    .FilePath = AsPath(image.FilePath),
                    .ImageCodeType = EfiLoaderCode,
                    .ImageDataType = EfiLoaderData};
  image.Handle = The<Handles>().Install(nullptr, image.Protocol);
  return image;
}

Images::Image* Images::FindLoader(EFI_HANDLE handle) {
  const auto found = std::ranges::find(images_, handle, &Image::Handle);
  // The driver and the board have no contents, so they can be neither started nor unloaded through
  // the services.
  return found != images_.end() && !found->Contents.empty() ? &*found : nullptr;
}

EFI_STATUS Images::LoadImage(BOOLEAN bootPolicy, EFI_HANDLE parent, const EFI_DEVICE_PATH_PROTOCOL* path,
                             const void* source, UINTN sourceSize, EFI_HANDLE* handle) {
  if (handle == nullptr || The<Handles>().Get<EFI_LOADED_IMAGE_PROTOCOL>(parent) == nullptr)
    return EFI_INVALID_PARAMETER;
  if (path == nullptr && source == nullptr) return EFI_NOT_FOUND;
  const Bytes whole = path != nullptr ? CopyPath(path) : MakePath({});
  // ReadImage moves this past the device. The image's FilePath gets the remainder, while the
  // launch record keeps the whole path. With a source buffer nothing is looked up: device stays
  // null and both are the whole path.
  const EFI_DEVICE_PATH_PROTOCOL* rest = AsPath(whole);
  EFI_HANDLE device = nullptr;
  const auto* first = static_cast<const uint8_t*>(source);
  Bytes contents = source != nullptr ? Bytes(first, first + sourceSize) : ReadImage(rest, device, bootPolicy);
  if (contents.empty()) return EFI_NOT_FOUND;
  if (!IsLoader(contents)) return EFI_UNSUPPORTED;

  Image& image = Add(parent, device, CopyPath(rest));
  image.Contents = std::move(contents);
  // Taken after the move, so that it points at the buffer the image owns.
  image.Protocol.ImageBase = image.Contents.data();
  image.Protocol.ImageSize = image.Contents.size();
  image.Record = {
      .Name = Unpack<PretendLoader>(image.Contents).Name, .Path = PathToText(AsPath(whole)), .BootPolicy = bootPolicy};
  *handle = image.Handle;
  return std::ranges::count(Untrusted, image.Record.Name) == 0 ? EFI_SUCCESS : EFI_SECURITY_VIOLATION;
}

EFI_STATUS Images::StartImage(EFI_HANDLE handle, UINTN* exitDataSize, CHAR16** exitData) {
  const Image* image = FindLoader(handle);
  if (image == nullptr) return EFI_INVALID_PARAMETER;
  // Returns without unloading, so the handle still has to be given to UnloadImage.
  if (std::ranges::count(Untrusted, image->Record.Name) != 0) return EFI_SECURITY_VIOLATION;
  if (The<Events>().Level() != TPL_APPLICATION) Complain("a loader is started above TPL_APPLICATION");

  Launch launch = image->Record;
  // Read now and not in LoadImage, because the caller sets the options on the loaded image between
  // the two calls.
  const auto* options = static_cast<const uint8_t*>(image->Protocol.LoadOptions);
  launch.LoadOptions.assign(options, options + image->Protocol.LoadOptionsSize);
  launch.WatchdogSeconds = WatchdogSeconds;
  Launches.push_back(launch);
  // Gets the local copy: a callback that starts another loader makes Launches grow, which could
  // move its elements.
  if (OnLaunch) OnLaunch(launch);

  // A copy, since UnloadImage destroys the image before Answer is returned.
  const auto loader = Unpack<PretendLoader>(image->Contents);
  if (loader.Boots) table_->BootServices->ExitBootServices(handle, 0);
  UnloadImage(handle);
  if (exitDataSize != nullptr && exitData != nullptr) {
    *exitDataSize = 0;
    *exitData = nullptr;
  }
  return loader.Answer;
}

EFI_STATUS Images::UnloadImage(EFI_HANDLE handle) {
  if (FindLoader(handle) == nullptr) return EFI_INVALID_PARAMETER;
  // The handle goes first, while the protocol installed on it still exists inside the Image.
  The<Handles>().Destroy(handle);
  images_.remove_if([handle](const Image& image) { return image.Handle == handle; });
  return EFI_SUCCESS;
}

EFI_STATUS Images::SetWatchdogTimer(UINTN seconds, uint64_t, UINTN, const CHAR16*) {
  // Just noted, for StartImage to copy into the launch; no timer is armed.
  WatchdogSeconds = seconds;
  return EFI_SUCCESS;
}

}  // namespace foyer::test
