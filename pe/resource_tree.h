// The resource tree of an image (data directory 2): every type / name / language and its
// bytes, read from an image and written into a copy of it.
//
// Writing lays the tree out as a new resource section. It replaces the resource section
// when that starts with the tree and is the image's last section in the file and in memory,
// or is followed there only by the base relocations (as GNU ld lays a program out), which
// then move behind the new tree; otherwise it appends a section (the old one stays,
// unreferenced), which needs room for one more section header inside SizeOfHeaders. Data
// directories 2 and 5, SizeOfImage, SizeOfInitializedData, NumberOfSections and the CheckSum
// are set to match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pe/bytes.h"

namespace pe {

// Predefined resource types.
constexpr std::uint16_t kRtBitmap = 2;
constexpr std::uint16_t kRtIcon = 3;
constexpr std::uint16_t kRtDialog = 5;
constexpr std::uint16_t kRtRcData = 10;
constexpr std::uint16_t kRtGroupIcon = 14;
constexpr std::uint16_t kRtVersion = 16;
constexpr std::uint16_t kRtManifest = 24;

// A type or a name: a number, or a string (which then is not empty).
struct ResourceId {
  std::uint16_t number = 0;
  std::u16string name;

  static ResourceId Number(std::uint16_t number) { return {number, {}}; }
  static ResourceId Named(const std::string& name) { return {0, Widen(name)}; }
  bool IsName() const { return !name.empty(); }
  // Names compare without regard to the case of ASCII letters, as FindResource does.
  bool Matches(const ResourceId& other) const;
  // "PROFILE" or "#10"; a name of more than 64 characters shows its first 64 and its length.
  std::string Describe() const;
};

struct Resource {
  ResourceId type;
  ResourceId name;
  std::uint16_t language = 0;
  std::uint32_t codePage = 0;
  Bytes data;
};

struct ResourceTree {
  std::vector<Resource> entries;

  // The first entry of that type and name (any language), or nullptr.
  const Resource* Find(const ResourceId& type, const ResourceId& name) const;
  // Replaces the data of every language of type / name; adds one in language when none.
  void Put(const ResourceId& type, const ResourceId& name, Bytes data,
           std::uint16_t language = 0x409);
  // Removes every language of type / name; false when there was none.
  bool Remove(const ResourceId& type, const ResourceId& name);
};

// The tree of the image; empty when it has no resource directory. Throws PeError for an
// image that is not a PE image and for a resource directory that is damaged (an entry or
// data beyond the section, a loop, a tree deeper or shallower than three levels, entries
// that share their data or their names' text beyond what the file holds, a long name
// repeated over so many entries that its copies would take more than 8 times the file).
ResourceTree ReadResources(const Bytes& image);

// The bytes of the resource section for a tree placed at address sectionAddress.
Bytes ResourceSectionBytes(const ResourceTree& tree, std::uint32_t sectionAddress);

// A copy of the image with the tree as its resources (see above). Throws PeError with the
// reason for an image that is not a PE image, that is signed, that has bytes behind its
// image, or that has no room for another section header.
Bytes WriteResources(const Bytes& image, const ResourceTree& tree);

}  // namespace pe
