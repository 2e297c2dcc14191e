/*
 * Keeps a tree of files in memory and offers it both as the firmware's file protocols and as
 * simple path functions for tests. Opening the volume or a file adds an OpenFile to the volume's
 * list, and its protocol functions work on a shared Node of the tree. Operations check the
 * volume's state, such as Present, ReadOnly and the planned failures, at the time of the call, so
 * a test can change it while files are open. The path functions for tests skip these checks and
 * the capacity. Loop and Nest make listings or paths endless while the tree itself stays finite.
 */
#include "tests/firmware/devices/FileSystem.h"

#include <algorithm>

#include "tests/firmware/kernel/Events.h"
#include "tests/firmware/kernel/Runner.h"
#include "tests/firmware/kernel/Utilities.h"
#include "tools/common/Files.h"

namespace foyer::test {
namespace {

constexpr uint64_t Revision = 0x10000;
constexpr uint32_t ClusterSize = 4096;
// One time for all files, so that file information is the same in each run.
constexpr EFI_TIME FileTime{.Year = 2024, .Month = 1, .Day = 2, .Hour = 3, .Minute = 4, .Second = 6};

// Empty names are dropped, so leading, doubled and trailing separators do not matter. A path of
// separators alone gives no names, which means the starting folder itself.
std::vector<std::u16string> SplitPath(std::u16string_view path) {
  std::vector<std::u16string> names;
  while (!path.empty()) {
    const auto name = path.substr(0, path.find_first_of(u"\\/"));
    if (!name.empty()) names.emplace_back(name);
    // Skips the name and its separator. The last name has none, hence the limit.
    path.remove_prefix(std::min(name.size() + 1, path.size()));
  }
  return names;
}

// Accepts "." and ".." too, which Child resolves.
bool IsValidName(std::u16string_view name) {
  return name.size() <= 255 && name.find_first_of(u"\"*:<>?|") == name.npos &&
         std::ranges::all_of(name, [](CHAR16 character) { return character >= u' '; });
}

}  // namespace

// Folders own their children, and the link to the parent is weak, so that a removed branch is
// freed. A new node is a folder by default, as the root has to be.
struct FileSystem::Node : std::enable_shared_from_this<Node> {
  std::u16string Name;
  uint64_t Attribute = EFI_FILE_DIRECTORY;
  Bytes Contents;
  std::weak_ptr<Node> Parent;
  std::vector<std::shared_ptr<Node>> Children;
  // The index of the entry at which a listing starts over instead of ending.
  std::optional<size_t> LoopsFrom;
  /// Not empty for a folder that holds itself under this name, after its children.
  std::u16string SelfName;

  bool IsFolder() const { return Attribute & EFI_FILE_DIRECTORY; }

  // Compares names without regard to case. The pointer is valid as long as the tree, or an open
  // file, holds the node.
  Node* Child(std::u16string_view name) {
    if (!IsFolder()) return nullptr;
    if (name == u".") return this;
    // The root has no parent, so ".." leads nowhere there and the path is not found.
    if (name == u"..") return Parent.lock().get();
    if (!SelfName.empty() && UpperCase(SelfName) == UpperCase(name)) return this;
    for (const auto& child : Children) {
      if (UpperCase(child->Name) == UpperCase(name)) return child.get();
    }
    return nullptr;
  }

  // No names lead to this node itself. After the first missing name the result stays null.
  Node* Walk(std::span<const std::u16string> names) {
    Node* node = this;
    for (const auto& name : names) node = node != nullptr ? node->Child(name) : nullptr;
    return node;
  }

  // Does not look for a namesake, so callers must have tried Child first. This node has to be held
  // by a shared_ptr already, or the child would get no parent.
  Node& Add(std::u16string_view name, bool folder) {
    Node& child = *Children.emplace_back(std::make_shared<Node>());
    child.Name = name;
    child.Attribute = folder ? EFI_FILE_DIRECTORY : EFI_FILE_ARCHIVE;
    child.Parent = weak_from_this();
    return child;
  }

  // Files that are open keep the node alive through their own pointer. For the root, which has no
  // parent, nothing happens.
  void Unlink() {
    if (const auto parent = Parent.lock()) std::erase(parent->Children, shared_from_this());
  }

  // Counts the bytes of contents, not whole clusters. A folder nested in itself is not among its
  // children, so the recursion ends.
  uint64_t TotalSize() const {
    uint64_t size = Contents.size();
    for (const auto& child : Children) size += child->TotalSize();
    return size;
  }

  // Only files are listed, with their folders in front, as in "EFI/BOOT/BOOTX64.EFI". An empty
  // folder leaves no trace.
  void List(const std::string& prefix, std::vector<std::string>& paths) const {
    for (const auto& child : Children) {
      const std::string path = prefix + tools::ToUtf8(child->Name);
      child->IsFolder() ? child->List(path + '/', paths) : paths.push_back(path);
    }
  }

  // The name is a parameter because a folder also appears as ".", ".." or its SelfName.
  Bytes Info(std::u16string_view name) const {
    const Bytes text = PackText(name);
    // Rounds up to whole clusters: 4097 bytes take two, or 8192 bytes, and an empty file takes
    // none.
    const uint64_t clusters = (Contents.size() + ClusterSize - 1) / ClusterSize;
    return Join({Pack(EFI_FILE_INFO{sizeof(EFI_FILE_INFO) + text.size(), Contents.size(), clusters * ClusterSize,
                                    FileTime, FileTime, FileTime, Attribute}),
                 text});
  }
};

class FileSystem::OpenFile : public EFI_FILE_PROTOCOL {
 public:
  // The functions must be in the order of the protocol's members. Being the protocol itself, the
  // object can be handed out as it is, and Call casts the pointer back.
  OpenFile(FileSystem& volume, Node& node, bool writable)
      : EFI_FILE_PROTOCOL{test::Revision,
                          Call<&OpenFile::DoOpen>,
                          Call<&OpenFile::DoClose>,
                          Call<&OpenFile::DoDelete>,
                          Call<&OpenFile::DoRead>,
                          Call<&OpenFile::DoWrite>,
                          Call<&OpenFile::DoGetPosition>,
                          Call<&OpenFile::DoSetPosition>,
                          Call<&OpenFile::DoGetInfo>,
                          Call<&OpenFile::DoSetInfo>,
                          Call<&OpenFile::DoFlush>},
        volume_(volume),
        node_(node.shared_from_this()),
        writable_(writable) {}

 private:
  template <auto Member, typename... Arguments>
  static EFI_STATUS Call(EFI_FILE_PROTOCOL* self, Arguments... arguments) {
    return (static_cast<OpenFile*>(self)->*Member)(arguments...);
  }

  // Tests can put in more than fits. The minimum then gives 0 instead of a wrapped, huge number.
  uint64_t FreeSpace() const { return volume_.Capacity - std::min(volume_.Capacity, volume_.root_->TotalSize()); }

  // The order decides which error is seen: a missing volume comes before a protected one, and that
  // before a file opened for reading only.
  EFI_STATUS CheckWritable() const {
    if (!volume_.Present) return EFI_NO_MEDIA;
    if (volume_.ReadOnly) return EFI_WRITE_PROTECTED;
    return writable_ ? EFI_SUCCESS : EFI_ACCESS_DENIED;
  }

  EFI_STATUS Resize(uint64_t size) {
    // The file's own bytes count as available, so shrinking always works. With 20 bytes free, a
    // file of 30 can grow to 50.
    if (size > node_->Contents.size() + FreeSpace()) return EFI_VOLUME_FULL;
    node_->Contents.resize(size);
    return EFI_SUCCESS;
  }

  EFI_STATUS DoOpen(EFI_FILE_PROTOCOL** opened, const CHAR16* path, uint64_t mode, uint64_t attributes) {
    constexpr uint64_t ReadWrite = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;
    // Creating is accepted only together with reading and writing, and any other mix of modes is
    // invalid.
    const bool creates = mode == (ReadWrite | EFI_FILE_MODE_CREATE);
    if (path == nullptr || (mode != EFI_FILE_MODE_READ && mode != ReadWrite && !creates)) return EFI_INVALID_PARAMETER;
    const auto names = SplitPath(path);
    // SplitPath takes slashes for the convenience of tests, but this protocol separates names by
    // backslashes only.
    if (std::u16string_view(path).contains(u'/') || !std::ranges::all_of(names, IsValidName))
      return EFI_INVALID_PARAMETER;
    if (!volume_.Present) return EFI_NO_MEDIA;
    if (volume_.ReadOnly && mode != EFI_FILE_MODE_READ) return EFI_WRITE_PROTECTED;

    // A leading backslash starts at the root. Other paths are relative to the file or folder this
    // object stands for.
    Node& start = path[0] == u'\\' ? *volume_.root_ : *node_;
    Node* node = start.Walk(names);
    if (node == nullptr) {
      // There is at least one name here, since a path without names would have found its start.
      // All but the last must lead to an existing folder.
      Node* folder = start.Walk(std::span(names).first(names.size() - 1));
      if (!creates || folder == nullptr || !folder->IsFolder()) return EFI_NOT_FOUND;
      // Only the part before the first dot is measured: "bootx64.efi" has 7 characters and passes,
      // "bootmanager.efi" has 11 and does not.
      if (volume_.ShortNamesOnly && names.back().substr(0, names.back().find(u'.')).size() > 8)
        return EFI_ACCESS_DENIED;
      // Of the attributes, only the folder bit is used. A file that already exists is opened with
      // its contents and attributes unchanged.
      node = &folder->Add(names.back(), attributes & EFI_FILE_DIRECTORY);
    } else if ((node->Attribute & EFI_FILE_READ_ONLY) != 0 && mode != EFI_FILE_MODE_READ) {
      return EFI_ACCESS_DENIED;
    }
    *opened = &volume_.open_.emplace_back(volume_, *node, mode != EFI_FILE_MODE_READ);
    return EFI_SUCCESS;
  }

  EFI_STATUS DoClose() {
    // Destroys this object, so no member may be used afterwards. The list leaves the other open
    // files in place, whose addresses callers hold.
    volume_.open_.remove_if([this](const OpenFile& each) { return &each == this; });
    return EFI_SUCCESS;
  }

  EFI_STATUS DoDelete() {
    // Decided before the file is closed, because the members are gone after that. The file is
    // closed even if it cannot be deleted, and the warning tells the caller so.
    const bool allowed = Succeeded(CheckWritable()) && node_->Children.empty() && node_ != volume_.root_;
    if (allowed) node_->Unlink();
    DoClose();
    return allowed ? EFI_SUCCESS : EFI_WARN_DELETE_FAILURE;
  }

  /// Every folder but the root begins with "." and "..".
  EFI_STATUS ReadEntry(UINTN* size, void* buffer) {
    const size_t dots = node_ == volume_.root_ ? 0 : 2;
    const size_t children = node_->Children.size();
    const size_t count = dots + children + (node_->SelfName.empty() ? 0 : 1);
    // Without a loop this equals the count, which the next line takes as the end. That also keeps
    // the divisor below from being 0.
    const size_t from = node_->LoopsFrom.value_or(count);
    if (position_ >= count && from >= count) return CopyOut({}, size, buffer);
    // With 5 entries and a loop from 2, positions 0 to 4 are followed by entries 2, 3, 4, 2 and so
    // on.
    const size_t at = position_ < count ? position_ : from + (position_ - count) % (count - from);
    Bytes info;
    if (at < dots) {
      info = node_->Info(std::u16string(at + 1, u'.'));
    } else if (at < dots + children) {
      info = node_->Children[at - dots]->Info(node_->Children[at - dots]->Name);
    } else {
      info = node_->Info(node_->SelfName);
    }
    const EFI_STATUS status = CopyOut(info, size, buffer);
    // Only after success, so that a caller whose buffer was too small gets the same entry when it
    // tries again.
    if (Succeeded(status)) ++position_;
    return status;
  }

  EFI_STATUS DoRead(UINTN* size, void* buffer) {
    if (!volume_.Present) return EFI_NO_MEDIA;
    if (volume_.ReadFailure.Strikes()) return EFI_DEVICE_ERROR;
    if (node_->IsFolder()) return ReadEntry(size, buffer);
    // At the end exactly, a read succeeds with no bytes. Only a position beyond it is an error.
    if (position_ > node_->Contents.size()) return EFI_DEVICE_ERROR;
    const auto data =
        std::span(node_->Contents).subspan(position_, std::min(*size, node_->Contents.size() - position_));
    // The data was already cut to the caller's size, so it fits.
    position_ += data.size();
    return CopyOut(data, size, buffer);
  }

  EFI_STATUS DoWrite(UINTN* size, const void* buffer) {
    // Cleared at once, so that each early return reports no bytes written.
    const size_t wanted = std::exchange(*size, 0);
    if (node_->IsFolder()) return EFI_UNSUPPORTED;
    if (const EFI_STATUS status = CheckWritable(); Failed(status)) return status;
    if (volume_.WriteFailure.Strikes() || std::ranges::count(volume_.Unwritable, node_->Name) != 0)
      return EFI_DEVICE_ERROR;
    // The maximum keeps the tail when the middle is overwritten. Writing 4 bytes at position 8 of
    // a 10-byte file makes it 12, and a gap behind the old end is filled with zeros.
    if (Failed(Resize(std::max(node_->Contents.size(), position_ + wanted)))) return EFI_VOLUME_FULL;
    std::copy_n(static_cast<const uint8_t*>(buffer), wanted, node_->Contents.data() + position_);
    position_ += wanted;
    *size = wanted;
    return EFI_SUCCESS;
  }

  EFI_STATUS DoGetPosition(uint64_t* position) {
    if (node_->IsFolder()) return EFI_UNSUPPORTED;
    *position = position_;
    return EFI_SUCCESS;
  }

  EFI_STATUS DoSetPosition(uint64_t position) {
    // A folder can only be rewound, which starts its listing again.
    if (node_->IsFolder() && position != 0) return EFI_UNSUPPORTED;
    // The largest value means the end of the file.
    position_ = position == UINT64_MAX ? node_->Contents.size() : position;
    return EFI_SUCCESS;
  }

  EFI_STATUS DoGetInfo(const EFI_GUID* type, UINTN* size, void* buffer) {
    if (!volume_.Present) return EFI_NO_MEDIA;
    if (*type == EFI_FILE_INFO::Guid) return CopyOut(node_->Info(node_->Name), size, buffer);
    const Bytes label = PackText(volume_.Label);
    if (*type == EFI_FILE_SYSTEM_VOLUME_LABEL_ID) return CopyOut(label, size, buffer);
    if (*type != EFI_FILE_SYSTEM_INFO::Guid) return EFI_UNSUPPORTED;
    const EFI_FILE_SYSTEM_INFO info{
        sizeof(info) + label.size(), volume_.ReadOnly, {}, volume_.Capacity, FreeSpace(), ClusterSize};
    return CopyOut(Join({Pack(info), label}), size, buffer);
  }

  EFI_STATUS DoSetInfo(const EFI_GUID* type, UINTN size, const void* buffer) {
    if (*type != EFI_FILE_INFO::Guid) return EFI_UNSUPPORTED;
    const auto* info = static_cast<const EFI_FILE_INFO*>(buffer);
    // There must be room for the fixed part and at least one character of a name, and the size
    // inside must not exceed the one given.
    if (size < sizeof(*info) + sizeof(CHAR16) || info->Size > size) return EFI_BAD_BUFFER_SIZE;
    if (const EFI_STATUS status = CheckWritable(); Failed(status)) return status;
    const std::u16string name = reinterpret_cast<const CHAR16*>(info + 1);
    const auto parent = node_->Parent.lock();
    const Node* namesake = parent ? parent->Child(name) : nullptr;
    // Finding the node itself is fine, which allows a rename that only changes the case. A folder
    // has no size to set.
    if ((namesake != nullptr && namesake != node_.get()) || (node_->IsFolder() && info->FileSize != 0))
      return EFI_ACCESS_DENIED;
    // A planned rename failure is used up only by a real change of name, not by setting just the
    // size.
    if (name != node_->Name && volume_.RenameFailure.Strikes()) return EFI_DEVICE_ERROR;
    node_->Name = name;
    return Resize(info->FileSize);
  }

  EFI_STATUS DoFlush() {
    if (const EFI_STATUS status = CheckWritable(); Failed(status)) return status;
    return volume_.FlushFailure.Strikes() ? EFI_DEVICE_ERROR : EFI_SUCCESS;
  }

  // The volume owns the list that this object lives in, so it is there as long as the object.
  FileSystem& volume_;
  std::shared_ptr<Node> node_;
  bool writable_;
  uint64_t position_ = 0;
};

FileSystem::FileSystem() : root_(std::make_shared<Node>()) {
  const auto openVolume = [](EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* self, EFI_FILE_PROTOCOL** root) {
    FileSystem& volume = *static_cast<VolumeProtocol*>(self)->Owner;
    if (!volume.Present) return EFI_NO_MEDIA;
    if (volume.Stuck) {
      // Takes the maximum so that a caller at a higher level is not lowered. From here on time
      // passes but the call never returns by itself.
      The<Events>().RaiseTpl(std::max(TPL_CALLBACK, The<Events>().Level()));
      for (;;) The<Events>().Pass(Second);
    }
    *root = &volume.open_.emplace_back(volume, *volume.root_, true);
    return EFI_SUCCESS;
  };
  // Keeps the address of this object, from which openVolume gets back to the volume.
  protocol_ = {{Revision, openVolume}, this};
}

FileSystem::~FileSystem() = default;

// Closes what was open. The tree stays, as files survive a restart.
void FileSystem::PowerOff() { open_.clear(); }

size_t FileSystem::OpenFiles() const { return open_.size(); }

// Creates what is missing on the way and returns the last node, or the root for an empty path.
// Nodes that exist keep their kind.
FileSystem::Node& FileSystem::Make(std::u16string_view path, bool folder) {
  const auto names = SplitPath(path);
  Node* node = root_.get();
  for (const auto& name : names) {
    Node* child = node->Child(name);
    // Comparing addresses finds the last name even if an earlier one has the same text. All names
    // before it become folders.
    node = child != nullptr ? child : &node->Add(name, folder || &name != &names.back());
  }
  return *node;
}

FileSystem& FileSystem::Put(std::u16string_view path, Bytes contents) {
  Make(path, false).Contents = std::move(contents);
  return *this;
}

FileSystem& FileSystem::MakeFolder(std::u16string_view path) {
  Make(path, true);
  return *this;
}

// Takes a folder with everything in it, unlike a deletion through the protocol. A missing path is
// ignored, as it is in Hide and Protect.
void FileSystem::Remove(std::u16string_view path) {
  if (Node* node = root_->Walk(SplitPath(path))) node->Unlink();
}

FileSystem& FileSystem::Hide(std::u16string_view path) {
  if (Node* node = root_->Walk(SplitPath(path))) node->Attribute |= EFI_FILE_HIDDEN;
  return *this;
}

// Checked when a file is opened, so one that is already open for writing stays writable.
FileSystem& FileSystem::Protect(std::u16string_view path) {
  if (Node* node = root_->Walk(SplitPath(path))) node->Attribute |= EFI_FILE_READ_ONLY;
  return *this;
}

// The index counts "." and ".." in any folder but the root, so 2 is the first child there. An
// index not below the number of entries gives a normal listing.
FileSystem& FileSystem::Loop(std::u16string_view folder, size_t from) {
  Make(folder, true).LoopsFrom = from;
  return *this;
}

// The folder can then be entered through this name again and again, with no end to the depth.
FileSystem& FileSystem::Nest(std::u16string_view folder, std::u16string_view name) {
  Make(folder, true).SelfName = name;
  return *this;
}

bool FileSystem::Has(std::u16string_view path) const { return root_->Walk(SplitPath(path)) != nullptr; }

// A missing file looks like an empty one here. Has tells them apart.
Bytes FileSystem::Get(std::u16string_view path) const {
  const Node* node = root_->Walk(SplitPath(path));
  return node != nullptr ? node->Contents : Bytes();
}

std::vector<std::string> FileSystem::List() const {
  std::vector<std::string> paths;
  root_->List("", paths);
  return paths;
}

}  // namespace foyer::test
