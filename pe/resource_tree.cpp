#include "pe/resource_tree.h"

#include <algorithm>
#include <set>

#include "pe/image.h"
#include "pe/pe_error.h"
#include "pe/resource_layout.h"

namespace pe {

namespace {

// Messages show at most so many units of a name.
constexpr std::size_t kDescribedNameUnits = 64;

// How many units of names the entries may hold in all for each byte of the file.
constexpr std::uint64_t kHeldNameUnitsPerByte = 4;

[[noreturn]] void Damaged(const std::string& what) {
  throw PeError("the resource directory is damaged: " + what);
}

// Reads the directory section by section: positions are relative to the tree's start.
class TreeReader {
 public:
  TreeReader(const Bytes& image, const ImageHeaders& headers, std::uint64_t start,
             std::uint64_t size)
      : image_(image), headers_(headers), start_(start), size_(size) {}

  // path is shared by the whole walk: each level overwrites its own field before going deeper, and
  // Data copies the result at a leaf. Directories are accepted only at depths 0 and 1, so the
  // recursion ends at depth 2.
  void ReadLevel(std::uint32_t at, int depth, Resource& path, ResourceTree& tree) {
    Need(at, kDirectoryHeaderSize, "a directory");
    // A tree: each directory has one parent, so none is read twice (no loop, no fan-in).
    if (!visited_.insert(at).second) Damaged("a directory is reached twice");
    // Named entries plus numbered ones. Both counts are 16-bit, so the product below is at most
    // 131070 * 8 and fits in 32 bits.
    std::uint32_t count = Word(at + 12) + Word(at + 14);
    Need(at + kDirectoryHeaderSize, count * kEntrySize, "a directory's entries");
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t entry = at + kDirectoryHeaderSize + i * kEntrySize;
      std::uint32_t nameField = Dword(entry);
      std::uint32_t target = Dword(entry + 4);
      // With the high bit set the rest is a string's position from the tree's start: 0x80000120
      // means the name at 0x120.
      ResourceId id = nameField & kHighBit ? ResourceId{0, Name(nameField & ~kHighBit)}
                                           : ResourceId::Number(nameField & 0xFFFF);
      if (depth == 0) path.type = id;
      if (depth == 1) path.name = id;
      if (depth == 2) path.language = id.number;
      bool isDirectory = (target & kHighBit) != 0;
      if (isDirectory != (depth < 2)) Damaged("its tree is not three levels deep");
      if (isDirectory) {
        ReadLevel(target & ~kHighBit, depth + 1, path, tree);
      } else {
        tree.entries.push_back(Data(target, path));
      }
    }
  }

 private:
  void Need(std::uint64_t at, std::uint64_t count, const char* what) const {
    // The subtraction comes after the test of at, so it cannot wrap, and no sum of at and count
    // can overflow.
    if (at > size_ || size_ - at < count) Damaged(std::string(what) + " lies outside it");
  }
  std::uint32_t Word(std::uint64_t at) const { return Read16(image_, start_ + at, "a resource"); }
  std::uint32_t Dword(std::uint64_t at) const { return Read32(image_, start_ + at, "a resource"); }

  std::u16string Name(std::uint32_t at) {
    Need(at, 2, "a name");
    std::uint32_t length = Word(at);
    Need(at + 2, 2ull * length, "a name");
    if (length == 0) Damaged("a name is empty");
    // In a sound tree each name has text of its own: all of it fits in the file, as the data do.
    nameUnits_ += length;
    if (2 * nameUnits_ > image_.size()) {
      Damaged("its names take more bytes than the file holds (entries share one name's text)");
    }
    std::u16string name(length, u'\0');
    for (std::uint32_t i = 0; i < length; ++i)
      name[i] = static_cast<char16_t>(Word(at + 2 + 2 * i));
    return name;
  }

  // Every entry holds copies of its type's and its name's texts: a long name read once is
  // refused before its copies over many entries outgrow the file many times over.
  void HoldNames(const Resource& path) {
    heldNameUnits_ += path.type.name.size() + path.name.name.size();
    if (heldNameUnits_ > kHeldNameUnitsPerByte * image_.size()) {
      Damaged(
          "a long type or name is repeated over so many entries that its copies would take "
          "more than " +
          std::to_string(2 * kHeldNameUnitsPerByte) + " times the file's size");
    }
  }

  Resource Data(std::uint32_t at, const Resource& path) {
    Need(at, kDataEntrySize, "a data entry");
    HoldNames(path);
    Resource resource = path;
    std::uint32_t address = Dword(at);
    std::uint32_t size = Dword(at + 4);
    resource.codePage = Dword(at + 8);
    std::optional<std::uint64_t> offset = headers_.FileOffset(address);
    if (size != 0 && (!offset || *offset + size > image_.size())) {
      Damaged("the data of " + path.type.Describe() + " " + path.name.Describe() +
              " lies outside the file");
    }
    // In a sound tree no two entries share bytes: so much is all that the file can hold.
    dataTotal_ += size;
    if (++dataCount_ > size_ / kDataEntrySize || dataTotal_ > image_.size()) {
      Damaged("its entries share their data");
    }
    if (size != 0) resource.data.assign(image_.begin() + *offset, image_.begin() + *offset + size);
    return resource;
  }

  const Bytes& image_;
  const ImageHeaders& headers_;
  std::uint64_t start_;
  std::uint64_t size_;
  std::set<std::uint32_t> visited_;
  std::uint64_t dataCount_ = 0;
  std::uint64_t dataTotal_ = 0;
  std::uint64_t nameUnits_ = 0;
  std::uint64_t heldNameUnits_ = 0;
};

}  // namespace

bool ResourceId::Matches(const ResourceId& other) const {
  // A string never equals a number: the name "10" does not match #10.
  if (IsName() != other.IsName()) return false;
  if (!IsName()) return number == other.number;
  if (name.size() != other.name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (Upper(name[i]) != Upper(other.name[i])) return false;
  }
  return true;
}

std::string ResourceId::Describe() const {
  if (!IsName()) return "#" + std::to_string(number);
  if (name.size() <= kDescribedNameUnits) return Narrow(name);
  return Narrow(name.substr(0, kDescribedNameUnits)) + "... (" + std::to_string(name.size()) +
         " characters)";
}

const Resource* ResourceTree::Find(const ResourceId& type, const ResourceId& name) const {
  for (const Resource& entry : entries) {
    if (entry.type.Matches(type) && entry.name.Matches(name)) return &entry;
  }
  return nullptr;
}

void ResourceTree::Put(const ResourceId& type, const ResourceId& name, Bytes data,
                       std::uint16_t language) {
  bool found = false;
  for (Resource& entry : entries) {
    if (entry.type.Matches(type) && entry.name.Matches(name)) {
      // Copied, not moved, since several languages may take the same data; their language and code
      // page stay as they were.
      entry.data = data;
      found = true;
    }
  }
  if (!found) entries.push_back({type, name, language, 0, std::move(data)});
}

bool ResourceTree::Remove(const ResourceId& type, const ResourceId& name) {
  std::size_t before = entries.size();
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const Resource& entry) {
                                 return entry.type.Matches(type) && entry.name.Matches(name);
                               }),
                entries.end());
  return entries.size() != before;
}

ResourceTree ReadResources(const Bytes& image) {
  ImageHeaders headers = ReadHeaders(image);
  DataDirectory directory = headers.Directory(kResourceDirectory);
  ResourceTree tree;
  // Only an address and size that are both zero count as "no resources".
  if (directory.address == 0 && directory.size == 0) return tree;
  const Section* section = headers.SectionAt(directory.address);
  std::optional<std::uint64_t> start = headers.FileOffset(directory.address);
  if (!section || !start) Damaged("its address is in no section of the file");
  // The tree's entries may lie anywhere in the rest of its section.
  std::uint64_t size = section->rawOffset + std::uint64_t{section->rawSize} - *start;
  TreeReader reader(image, headers, *start, size);
  Resource path;
  reader.ReadLevel(0, 0, path, tree);
  return tree;
}

}  // namespace pe
