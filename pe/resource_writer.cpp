#include <algorithm>

#include "pe/image.h"
#include "pe/pe_error.h"
#include "pe/resource_layout.h"
#include "pe/resource_tree.h"

namespace pe {

namespace {

constexpr std::uint32_t kSectionHeaderSize = 40;
constexpr std::uint32_t kMaxFileAlignment = 0x10000;
constexpr std::uint32_t kResourceCharacteristics = 0x40000040;  // initialized data, readable

// The order of a directory's entries: names first, by their upper-case units, then numbers.
bool Before(const ResourceId& a, const ResourceId& b) {
  if (a.IsName() != b.IsName()) return a.IsName();
  if (!a.IsName()) return a.number < b.number;
  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                      [](char16_t x, char16_t y) { return Upper(x) < Upper(y); });
}

struct NameNode {
  ResourceId id;
  std::vector<const Resource*> languages;
};

struct TypeNode {
  ResourceId id;
  std::vector<NameNode> names;
};

// The nodes hold pointers into tree.entries, so the tree must stay alive and unchanged while the
// result is in use.
std::vector<TypeNode> Grouped(const ResourceTree& tree) {
  std::vector<const Resource*> sorted;
  for (const Resource& entry : tree.entries) sorted.push_back(&entry);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Resource* a, const Resource* b) {
    // Ids that differ only in case are before each other in neither direction, so the comparison
    // moves on to the next key.
    if (Before(a->type, b->type) || Before(b->type, a->type)) return Before(a->type, b->type);
    if (Before(a->name, b->name) || Before(b->name, a->name)) return Before(a->name, b->name);
    return a->language < b->language;
  });
  std::vector<TypeNode> types;
  for (const Resource* entry : sorted) {
    // Matches and Before both compare through Upper, so equal ids stand side by side after sorting
    // and checking the last node is enough. "Icon" and "ICON" share one node, spelled as in the
    // first sorted entry.
    if (types.empty() || !types.back().id.Matches(entry->type)) types.push_back({entry->type, {}});
    std::vector<NameNode>& names = types.back().names;
    if (names.empty() || !names.back().id.Matches(entry->name)) names.push_back({entry->name, {}});
    // Sorting by language makes duplicates neighbours, so a look at the previous entry finds them.
    if (!names.back().languages.empty() &&
        names.back().languages.back()->language == entry->language) {
      throw PeError("the resource " + entry->type.Describe() + " " + entry->name.Describe() +
                    " is given twice in one language");
    }
    names.back().languages.push_back(entry);
  }
  return types;
}

template <typename Node>
std::uint32_t CountNames(const std::vector<Node>& nodes) {
  return static_cast<std::uint32_t>(
      std::count_if(nodes.begin(), nodes.end(), [](const Node& n) { return n.id.IsName(); }));
}

// Lays the section out: every directory, then the data entries, the names, and the data.
class SectionLayout {
 public:
  SectionLayout(const std::vector<TypeNode>& types, std::uint32_t address)
      : types_(types), address_(address) {}

  // A first pass adds up the sizes so that each area's start is known before anything is written.
  // One type, one name and one language, all numbered, need three directories of 24 bytes: the
  // data entry lies at 72, the names would start at 88, and so does the data.
  Bytes Write() {
    std::uint32_t directories = kDirectoryHeaderSize + kEntrySize * Size(types_);
    std::uint32_t leaves = 0;
    for (const TypeNode& type : types_) {
      directories += kDirectoryHeaderSize + kEntrySize * Size(type.names);
      for (const NameNode& name : type.names) {
        directories += kDirectoryHeaderSize + kEntrySize * Size(name.languages);
        leaves += Size(name.languages);
      }
    }
    nextDirectory_ = 0;
    nextDataEntry_ = directories;
    nextName_ = directories + leaves * kDataEntrySize;
    nextData_ = static_cast<std::uint32_t>(AlignUp(nextName_ + NamesSize(), 8));
    // Everything in front of the data is filled in place through the three cursors; the data
    // itself is appended, so the buffer's size serves as the data cursor.
    bytes_.assign(nextData_, 0);
    WriteRoot();
    // Moving the buffer out leaves the object spent: Write is meant for one call.
    return std::move(bytes_);
  }

 private:
  template <typename T>
  static std::uint32_t Size(const std::vector<T>& items) {
    return static_cast<std::uint32_t>(items.size());
  }

  std::uint32_t NamesSize() const {
    std::uint32_t size = 0;
    auto add = [&size](const ResourceId& id) {
      // Must match what IdField consumes: a 2-byte length and the units, without a terminator.
      // "AB" takes 6 bytes. A smaller sum here would let names run into the data.
      if (id.IsName()) size += 2 + 2 * static_cast<std::uint32_t>(id.name.size());
    };
    for (const TypeNode& type : types_) {
      add(type.id);
      for (const NameNode& name : type.names) add(name.id);
    }
    return size;
  }

  // Claims the next directory with its entries, fills in the two counts and returns the position
  // of the first entry. The caller writes the entries themselves.
  std::uint32_t Directory(std::uint32_t named, std::uint32_t count) {
    std::uint32_t at = nextDirectory_;
    Put16(bytes_, at + 12, named);
    Put16(bytes_, at + 14, count - named);
    nextDirectory_ += kDirectoryHeaderSize + kEntrySize * count;
    return at + kDirectoryHeaderSize;
  }

  // Returns the number itself, or writes the string at the name cursor and returns its position
  // with the high bit set. A name used under two types is stored twice.
  std::uint32_t IdField(const ResourceId& id) {
    if (!id.IsName()) return id.number;
    std::uint32_t at = nextName_;
    Put16(bytes_, at, static_cast<std::uint32_t>(id.name.size()));
    for (std::size_t i = 0; i < id.name.size(); ++i) Put16(bytes_, at + 2 + 2 * i, id.name[i]);
    nextName_ += 2 + 2 * static_cast<std::uint32_t>(id.name.size());
    return at | kHighBit;
  }

  // Directories are placed in the order they are written: the root, then each type's
  // directory with its names' directories right behind it.
  void WriteRoot() {
    std::uint32_t entries = Directory(CountNames(types_), Size(types_));
    for (std::size_t t = 0; t < types_.size(); ++t) {
      Put32(bytes_, entries + kEntrySize * t, IdField(types_[t].id));
    }
    for (std::size_t t = 0; t < types_.size(); ++t) {
      // nextDirectory_ has to be read before WriteType runs, as that call claims exactly this
      // position for the type's directory.
      Put32(bytes_, entries + kEntrySize * t + 4, nextDirectory_ | kHighBit);
      WriteType(types_[t]);
    }
  }

  void WriteType(const TypeNode& type) {
    std::uint32_t entries = Directory(CountNames(type.names), Size(type.names));
    for (std::size_t n = 0; n < type.names.size(); ++n) {
      Put32(bytes_, entries + kEntrySize * n, IdField(type.names[n].id));
    }
    for (std::size_t n = 0; n < type.names.size(); ++n) {
      Put32(bytes_, entries + kEntrySize * n + 4, nextDirectory_ | kHighBit);
      WriteName(type.names[n]);
    }
  }

  void WriteName(const NameNode& name) {
    // Languages are plain numbers, so this directory has no named entries.
    std::uint32_t entries = Directory(0, Size(name.languages));
    for (std::size_t l = 0; l < name.languages.size(); ++l) {
      const Resource& resource = *name.languages[l];
      Put32(bytes_, entries + kEntrySize * l, resource.language);
      Put32(bytes_, entries + kEntrySize * l + 4, nextDataEntry_);
      // The buffer's current size is where this resource's data will start, so it is read before
      // the insert. Data entries take memory addresses, not positions in the tree: with the
      // section at 0x3000 and data at 0x58, this gives 0x3058.
      Put32(bytes_, nextDataEntry_, address_ + static_cast<std::uint32_t>(bytes_.size()));
      Put32(bytes_, nextDataEntry_ + 4, static_cast<std::uint32_t>(resource.data.size()));
      Put32(bytes_, nextDataEntry_ + 8, resource.codePage);
      nextDataEntry_ += kDataEntrySize;
      bytes_.insert(bytes_.end(), resource.data.begin(), resource.data.end());
      // Keeps the next resource's data on an 8-byte boundary; the size recorded above excludes the
      // padding.
      PadTo(bytes_, 8);
    }
  }

  const std::vector<TypeNode>& types_;
  std::uint32_t address_;
  Bytes bytes_;
  std::uint32_t nextDirectory_ = 0;
  std::uint32_t nextDataEntry_ = 0;
  std::uint32_t nextName_ = 0;
  std::uint32_t nextData_ = 0;
};

// Subtracting 1 flips the lowest set bit and those below it, so only a single set bit leaves
// nothing: 0x200 & 0x1FF is 0. Zero is refused separately.
bool IsPowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

void CheckRewritable(const Bytes& image, const ImageHeaders& headers) {
  DataDirectory certificates = headers.Directory(kCertificateDirectory);
  if (certificates.address != 0 || certificates.size != 0) {
    throw PeError(
        "the image is signed, and a changed image loses its signature: "
        "sign after packing, not before");
  }
  std::optional<std::uint64_t> end = ImageEnd(image);
  if (!end) throw PeError("not a PE image: its headers lie beyond the end of the file");
  // Replacing the last section cuts the file at that section's start, so trailing bytes would
  // vanish silently without this check.
  if (image.size() > *end) {
    throw PeError("the image has " + std::to_string(image.size() - *end) +
                  " bytes behind it (a trailer): give the program as it was built");
  }
  // Directory 2 needs at least three slots; without it, WriteResources would overwrite whatever
  // lies behind the directories.
  if (headers.directories.size() <= kResourceDirectory) {
    throw PeError("the image has no slot for a resource directory in its optional header");
  }
  if (!IsPowerOfTwo(headers.fileAlignment) || !IsPowerOfTwo(headers.sectionAlignment) ||
      headers.fileAlignment > kMaxFileAlignment) {
    throw PeError("not a PE image: its alignments are not powers of two up to 64 KiB");
  }
}

// Whether section is the last in memory and in the file (ending at imageEnd).
bool IsLast(const ImageHeaders& headers, const Section& section, std::uint64_t imageEnd) {
  bool lastInMemory =
      std::all_of(headers.sections.begin(), headers.sections.end(),
                  [&](const Section& s) { return s.virtualAddress <= section.virtualAddress; });
  return lastInMemory && section.rawSize != 0 &&
         std::uint64_t{section.rawOffset} + section.rawSize == imageEnd;
}

// Whether section holds the base relocations and nothing else: a table that names pages of
// the other sections, never its own address, so it may move to another address as it is.
bool HoldsOnlyRelocations(const ImageHeaders& headers, const Section& section) {
  DataDirectory relocations = headers.Directory(kBaseRelocationDirectory);
  if (relocations.address != section.virtualAddress || relocations.size == 0 ||
      relocations.size > section.virtualSize) {
    return false;
  }
  for (std::uint32_t index = 0; index < headers.directories.size(); ++index) {
    DataDirectory other = headers.directories[index];
    if (index == kBaseRelocationDirectory || index == kCertificateDirectory) continue;
    if (other.address != 0 && headers.SectionAt(other.address) == &section) return false;
  }
  return true;
}

// The sections that the new tree may replace: the one that starts with the tree and is the
// last in memory and in the file, or the one that starts with it and is followed only by the
// base relocations (as a linker lays them out), which then move behind the new tree. None
// (resources -1) when the tree must be appended.
struct Replaceable {
  int resources = -1;
  int relocations = -1;
};

Replaceable ReplaceableSections(const ImageHeaders& headers, std::uint64_t imageEnd) {
  DataDirectory resources = headers.Directory(kResourceDirectory);
  const std::size_t count = headers.sections.size();
  if (resources.address == 0 || count == 0) return {};
  const Section& last = headers.sections.back();
  if (last.virtualAddress == resources.address) {
    return IsLast(headers, last, imageEnd) ? Replaceable{static_cast<int>(count - 1), -1}
                                           : Replaceable{};
  }
  if (count < 2 || !IsLast(headers, last, imageEnd) || !HoldsOnlyRelocations(headers, last)) {
    return {};
  }
  const Section& before = headers.sections[count - 2];
  bool adjoins = before.virtualAddress == resources.address && before.rawSize != 0 &&
                 AlignUp(std::uint64_t{before.rawOffset} + before.rawSize, headers.fileAlignment) ==
                     last.rawOffset &&
                 before.virtualAddress < last.virtualAddress;
  if (!adjoins) return {};
  return {static_cast<int>(count - 2), static_cast<int>(count - 1)};
}

// The header slot behind the section table, when it is free and inside SizeOfHeaders.
void CheckRoomForSection(const Bytes& image, const ImageHeaders& headers) {
  std::uint64_t slot = headers.SectionField(headers.sections.size());
  std::uint64_t limit = headers.sizeOfHeaders;
  // Raw data may begin before SizeOfHeaders ends, so the lowest raw offset also bounds the slot.
  // Sections without raw data occupy nothing in the file and don't count.
  for (const Section& section : headers.sections) {
    if (section.rawSize != 0) limit = std::min<std::uint64_t>(limit, section.rawOffset);
  }
  // The bytes are scanned only once the slot is known to fit. In a PE32 image from MinimalImage
  // the table starts at 0x138, so the second header would take 0x160 to 0x188, well under 0x400.
  bool free = slot + kSectionHeaderSize <= limit &&
              std::all_of(image.begin() + slot, image.begin() + slot + kSectionHeaderSize,
                          [](std::uint8_t b) { return b == 0; });
  if (!free) {
    throw PeError(
        "the image has no room for another section header in its headers: "
        "link it with its resources last, or with room in its headers");
  }
}

void PutSectionHeader(Bytes& image, std::uint64_t at, const Section& section) {
  // The field is padded with zeros; a name of eight characters fills it without a terminator.
  for (std::size_t i = 0; i < 8; ++i) {
    image[at + i] = i < section.name.size() ? static_cast<std::uint8_t>(section.name[i]) : 0;
  }
  Put32(image, at + 8, section.virtualSize);
  Put32(image, at + 12, section.virtualAddress);
  Put32(image, at + 16, section.rawSize);
  Put32(image, at + 20, section.rawOffset);
  for (std::size_t i = 24; i < 36; ++i) image[at + i] = 0;  // no relocations, no line numbers
  Put32(image, at + 36, section.characteristics);
}

// Appends the relocation section's raw data to out, behind `resources` in the file and in
// memory, points the relocation directory at its new address, and gives its new header.
Section MoveBehind(const Bytes& image, const ImageHeaders& headers, Section relocations,
                   const Section& resources, Bytes& out) {
  auto from = image.begin() + relocations.rawOffset;
  relocations.rawOffset = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), from, from + relocations.rawSize);
  relocations.virtualAddress = static_cast<std::uint32_t>(AlignUp(
      std::uint64_t{resources.virtualAddress} + resources.virtualSize, headers.sectionAlignment));
  Put32(out, headers.DirectoryField(kBaseRelocationDirectory), relocations.virtualAddress);
  return relocations;
}

}  // namespace

Bytes ResourceSectionBytes(const ResourceTree& tree, std::uint32_t sectionAddress) {
  // Kept in a local variable because SectionLayout stores only a reference to it.
  std::vector<TypeNode> types = Grouped(tree);
  return SectionLayout(types, sectionAddress).Write();
}

Bytes WriteResources(const Bytes& image, const ResourceTree& tree) {
  ImageHeaders headers = ReadHeaders(image);
  CheckRewritable(image, headers);
  std::uint64_t imageEnd = *ImageEnd(image);
  const Replaceable replaceable = ReplaceableSections(headers, imageEnd);
  const int replaced = replaceable.resources;
  if (replaced < 0) CheckRoomForSection(image, headers);

  Section section{".rsrc", 0, 0, 0, 0, kResourceCharacteristics};
  std::uint32_t oldRawSize = 0;
  Bytes out;
  if (replaced >= 0) {
    section = headers.sections[static_cast<std::size_t>(replaced)];
    oldRawSize = section.rawSize;
    out.assign(image.begin(), image.begin() + section.rawOffset);
  } else {
    std::uint64_t memoryEnd = 0;
    for (const Section& s : headers.sections) {
      memoryEnd = std::max<std::uint64_t>(
          memoryEnd, std::uint64_t{s.virtualAddress} + std::max(s.virtualSize, s.rawSize));
    }
    memoryEnd = std::max<std::uint64_t>(memoryEnd, headers.sizeOfHeaders);
    section.virtualAddress =
        static_cast<std::uint32_t>(AlignUp(memoryEnd, headers.sectionAlignment));
    section.rawOffset = static_cast<std::uint32_t>(AlignUp(imageEnd, headers.fileAlignment));
    out = image;
    out.resize(section.rawOffset, 0);
  }
  Bytes data = ResourceSectionBytes(tree, section.virtualAddress);
  if (section.virtualAddress + AlignUp(data.size(), headers.sectionAlignment) > 0x80000000u) {
    throw PeError("the image would reach beyond 2 GiB in memory");
  }
  section.virtualSize = static_cast<std::uint32_t>(data.size());
  section.rawSize = static_cast<std::uint32_t>(AlignUp(data.size(), headers.fileAlignment));
  data.resize(section.rawSize, 0);
  out.insert(out.end(), data.begin(), data.end());
  if (out.size() > 0xFFFFFFFFu) throw PeError("the image would be over 4 GiB");

  std::size_t index = replaced >= 0 ? static_cast<std::size_t>(replaced) : headers.sections.size();
  PutSectionHeader(out, headers.SectionField(index), section);
  Section memoryLast = section;
  if (replaceable.relocations >= 0) {
    memoryLast = MoveBehind(image, headers,
                            headers.sections[static_cast<std::size_t>(replaceable.relocations)],
                            section, out);
    PutSectionHeader(out, headers.SectionField(index + 1), memoryLast);
  }
  if (replaced < 0) {
    Put16(out, headers.coffHeader + 2, static_cast<std::uint32_t>(headers.sections.size() + 1));
  }
  Put32(out, headers.DirectoryField(kResourceDirectory), section.virtualAddress);
  Put32(out, headers.DirectoryField(kResourceDirectory) + 4, section.virtualSize);
  // The new section is the last in memory, whether it replaced one or was appended, unless
  // the relocations moved behind it.
  std::uint64_t sizeOfImage = AlignUp(std::uint64_t{memoryLast.virtualAddress} +
                                          std::max(memoryLast.virtualSize, memoryLast.rawSize),
                                      headers.sectionAlignment);
  Put32(out, headers.optionalHeader + 56, static_cast<std::uint32_t>(sizeOfImage));
  std::uint32_t initialized = Read32(out, headers.optionalHeader + 8, "the optional header");
  Put32(out, headers.optionalHeader + 8, initialized - oldRawSize + section.rawSize);
  Put32(out, headers.CheckSumField(), 0);
  Put32(out, headers.CheckSumField(), ImageCheckSum(out, headers.CheckSumField()));
  return out;
}

}  // namespace pe
