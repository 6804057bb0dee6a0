// Images for the tests of the image library: a PE32 or PE32+ image laid out from a list of
// sections, one of which may be a resource tree, its checksum computed here independently
// of the library; and the real images this host may hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "pe/resource_tree.h"

#ifndef SETUP_LINKED_IMAGES
#define SETUP_LINKED_IMAGES ""
#endif

namespace pe_test {

struct TestSection {
  std::string name;
  pe::Bytes data;                        // the raw data, unless tree is given
  std::optional<pe::ResourceTree> tree;  // laid out at the section's address
};

struct TestImageLayout {
  bool pe32Plus = false;
  std::vector<TestSection> sections;
  std::uint32_t sizeOfHeaders = 0x400;
};

inline void Put(pe::Bytes& bytes, std::size_t at, std::uint64_t value, int count) {
  if (bytes.size() < at + count) bytes.resize(at + count, 0);
  for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint64_t Get(const pe::Bytes& bytes, std::size_t at, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
  return value;
}

// The checksum as the sum of all 16-bit words but the field's two, taken as one number and
// folded only at the end (the same one's-complement sum as folding at each step), plus the
// file's length.
inline std::uint32_t IndependentCheckSum(const pe::Bytes& bytes, std::size_t field) {
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    if (i == field || i == field + 2) continue;
    total += bytes[i] + (i + 1 < bytes.size() ? 256u * bytes[i + 1] : 0u);
  }
  while (total > 0xFFFF) total = (total & 0xFFFF) + (total >> 16);
  return static_cast<std::uint32_t>(total + bytes.size());
}

constexpr std::size_t kOptionalHeader = 0x58;

inline std::size_t DirectoriesAt(bool pe32Plus) { return kOptionalHeader + (pe32Plus ? 112 : 96); }

inline pe::Bytes BuildImage(const TestImageLayout& layout) {
  const std::uint32_t fileAlignment = 0x200, sectionAlignment = 0x1000;
  pe::Bytes image(layout.sizeOfHeaders, 0);
  Put(image, 0, 0x5A4D, 2);
  Put(image, 0x3C, 0x40, 4);
  Put(image, 0x40, 0x00004550, 4);
  Put(image, 0x44, layout.pe32Plus ? 0x8664 : 0x14C, 2);
  Put(image, 0x46, layout.sections.size(), 2);
  std::uint32_t optionalSize = layout.pe32Plus ? 0xF0 : 0xE0;
  Put(image, 0x54, optionalSize, 2);
  Put(image, 0x56, layout.pe32Plus ? 0x22 : 0x102, 2);
  const std::size_t o = kOptionalHeader;
  Put(image, o, layout.pe32Plus ? 0x20B : 0x10B, 2);
  Put(image, o + 32, sectionAlignment, 4);
  Put(image, o + 36, fileAlignment, 4);
  Put(image, o + 48, 4, 2);  // subsystem version 4.0
  Put(image, o + 60, layout.sizeOfHeaders, 4);
  Put(image, o + 68, 2, 2);  // GUI
  Put(image, o + (layout.pe32Plus ? 108 : 92), 16, 4);
  std::uint32_t address = sectionAlignment;
  std::uint32_t initialized = 0;
  std::size_t table = o + optionalSize;
  for (std::size_t i = 0; i < layout.sections.size(); ++i) {
    const TestSection& section = layout.sections[i];
    pe::Bytes data = section.tree ? pe::ResourceSectionBytes(*section.tree, address) : section.data;
    if (section.tree) {
      Put(image, DirectoriesAt(layout.pe32Plus) + 16, address, 4);
      Put(image, DirectoriesAt(layout.pe32Plus) + 20, data.size(), 4);
    }
    std::uint32_t raw = static_cast<std::uint32_t>(pe::AlignUp(data.size(), fileAlignment));
    std::size_t header = table + 40 * i;
    for (std::size_t c = 0; c < section.name.size() && c < 8; ++c)
      image[header + c] = section.name[c];
    Put(image, header + 8, data.size(), 4);
    Put(image, header + 12, address, 4);
    Put(image, header + 16, raw, 4);
    Put(image, header + 20, image.size(), 4);
    Put(image, header + 36, 0x40000040, 4);
    data.resize(raw, 0);
    image.insert(image.end(), data.begin(), data.end());
    initialized += raw;
    address += static_cast<std::uint32_t>(
        pe::AlignUp(std::max<std::size_t>(data.size(), 1), sectionAlignment));
  }
  Put(image, o + 8, initialized, 4);
  Put(image, o + 56, address, 4);
  Put(image, o + 64, IndependentCheckSum(image, o + 64), 4);
  return image;
}

// A tree with one entry of each kind of id: numbered and named types, names and languages.
inline pe::ResourceTree SampleTree() {
  using pe::ResourceId;
  pe::ResourceTree tree;
  tree.entries.push_back(
      {ResourceId::Number(pe::kRtRcData), ResourceId::Named("PROFILE"), 0x409, 0, {'a', 'b', 'c'}});
  tree.entries.push_back(
      {ResourceId::Number(pe::kRtRcData), ResourceId::Number(7), 0x407, 0, pe::Bytes(1000, 0x5A)});
  tree.entries.push_back(
      {ResourceId::Number(pe::kRtRcData), ResourceId::Number(7), 0x409, 0, pe::Bytes(3, 1)});
  tree.entries.push_back(
      {ResourceId::Named("CUSTOM"), ResourceId::Named("Lower"), 0, 1252, pe::Bytes{}});
  tree.entries.push_back({ResourceId::Number(pe::kRtManifest), ResourceId::Number(1), 0x409, 0,
                          pe::Bytes{'<', '/', '>'}});
  return tree;
}

inline TestImageLayout WithTree(bool pe32Plus, std::optional<pe::ResourceTree> tree,
                                bool resourcesLast) {
  TestImageLayout layout;
  layout.pe32Plus = pe32Plus;
  layout.sections.push_back({".text", pe::Bytes(0x300, 0xC3), std::nullopt});
  if (tree) layout.sections.push_back({".rsrc", {}, tree});
  if (!resourcesLast) layout.sections.push_back({".reloc", pe::Bytes(0x20, 0x11), std::nullopt});
  return layout;
}

// Images that the test build linked with mingw-w64 (PE32, PE32+), their checksums written by
// the linker, and Wine's own programs where this host has them (their checksums are those of
// before their debugging information was added, so they are not checked).
inline std::vector<std::string> LinkedImages() {
  std::vector<std::string> found;
  std::string list = SETUP_LINKED_IMAGES;
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = std::min(list.find('|', start), list.size());
    found.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return found;
}

inline std::vector<std::string> RealImages() {
  std::vector<std::string> found = LinkedImages();
  for (const char* path : {"/usr/lib/i386-linux-gnu/wine/i386-windows/notepad.exe",
                           "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/notepad.exe"}) {
    if (std::ifstream(path, std::ios::binary)) found.push_back(path);
  }
  return found;
}

inline pe::Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return pe::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pe_test
