// Hostile inputs for the image library, laid out byte by byte: resource trees whose names
// share one text or repeat a long one over many entries, images whose sections overlap, and
// icon files whose images overlap. Each is as small as its bound allows, so that the fuzz
// seeds made from them stay within the harness's reach.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "pe/image.h"
#include "pe/resource_layout.h"
#include "pe/resource_tree.h"
#include "tests/pe/test_image.h"

namespace pe_test {

// An image whose one section holds tree, laid out by hand, as its resource directory.
inline pe::Bytes ImageWithRawTree(const pe::Bytes& tree) {
  TestImageLayout layout;
  layout.sections.push_back({".rsrc", tree, std::nullopt});
  pe::Bytes image = BuildImage(layout);
  const std::uint32_t address = 0x1000;  // where BuildImage places the first section
  Put(image, DirectoriesAt(false) + 8 * pe::kResourceDirectory, address, 4);
  Put(image, DirectoriesAt(false) + 8 * pe::kResourceDirectory + 4, tree.size(), 4);
  Put(image, kOptionalHeader + 64, IndependentCheckSum(image, kOptionalHeader + 64), 4);
  return image;
}

// A tree of `entries` resources whose names (or, onType, whose one type) all point at one
// name of `length` units: each resource has its own language directory, and all share one
// empty data entry.
inline pe::Bytes RepeatedNameTree(std::uint32_t entries, std::uint16_t length, bool onType) {
  const std::uint32_t typeDirectory = pe::kDirectoryHeaderSize + pe::kEntrySize;
  const std::uint32_t languages =
      typeDirectory + pe::kDirectoryHeaderSize + pe::kEntrySize * entries;
  const std::uint32_t languageSize = pe::kDirectoryHeaderSize + pe::kEntrySize;
  const std::uint32_t dataEntry = languages + languageSize * entries;
  const std::uint32_t name = dataEntry + pe::kDataEntrySize;
  pe::Bytes tree(name + 2 + 2 * std::size_t{length}, 0);
  Put(tree, onType ? 12 : 14, 1, 2);
  Put(tree, 16, onType ? pe::kHighBit | name : pe::kRtRcData, 4);
  Put(tree, 20, pe::kHighBit | typeDirectory, 4);
  Put(tree, typeDirectory + (onType ? 14 : 12), entries, 2);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint32_t entry = typeDirectory + pe::kDirectoryHeaderSize + pe::kEntrySize * i;
    const std::uint32_t language = languages + languageSize * i;
    Put(tree, entry, onType ? i + 1 : pe::kHighBit | name, 4);
    Put(tree, entry + 4, pe::kHighBit | language, 4);
    Put(tree, language + 14, 1, 2);
    Put(tree, language + 16, i + 1, 4);  // languages 1, 2, ...: no resource is given twice
    Put(tree, language + 20, dataEntry, 4);
  }
  Put(tree, name, length, 2);
  for (std::uint32_t i = 0; i < length; ++i) Put(tree, name + 2 + 2 * i, 'A' + i % 26, 2);
  return tree;
}

// The image of TwoSections (.text at 0x1000, raw data at 0x400, 0x400 bytes; .reloc at 0x2000,
// raw data at 0x800, 0x200 bytes) with one field of a section header changed.
constexpr std::size_t kSectionTable = kOptionalHeader + 0xE0;
constexpr std::size_t kVirtualSizeField = 8;
constexpr std::size_t kAddressField = 12;
constexpr std::size_t kRawSizeField = 16;
constexpr std::size_t kRawOffsetField = 20;

inline pe::Bytes TwoSections() { return BuildImage(WithTree(false, std::nullopt, false)); }

inline pe::Bytes WithSectionField(pe::Bytes image, std::size_t section, std::size_t field,
                                  std::uint32_t value) {
  Put(image, kSectionTable + 40 * section + field, value, 4);
  return image;
}

// An icon file of fileSize bytes whose directory places its images at the (offset, size)
// given; the bytes behind the directory are zero.
inline pe::Bytes IconWithImages(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& images,
                                std::size_t fileSize) {
  pe::Bytes file(fileSize, 0);
  Put(file, 2, 1, 2);
  Put(file, 4, images.size(), 2);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::size_t entry = 6 + 16 * i;
    Put(file, entry, 16, 1);  // 16 x 16 pixels
    Put(file, entry + 1, 16, 1);
    Put(file, entry + 4, 1, 2);
    Put(file, entry + 6, 4, 2);
    Put(file, entry + 8, images[i].second, 4);
    Put(file, entry + 12, images[i].first, 4);
  }
  return file;
}

// n entries sharing one image of size bytes behind their directory.
inline pe::Bytes IconSharingOneImage(std::uint32_t n, std::uint32_t size) {
  const std::uint32_t directoryEnd = 6 + 16 * n;
  return IconWithImages(
      std::vector<std::pair<std::uint32_t, std::uint32_t>>(n, {directoryEnd, size}),
      directoryEnd + size);
}

}  // namespace pe_test
