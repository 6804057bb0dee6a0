/*
 * Checks that a resource tree written into a PE image reads back equal and leaves the image well
 * formed. Small PE32 and PE32+ images are built in memory, WriteResources makes new bytes from
 * them, ExpectSound holds the result against the image before it, and Keys makes the tree read
 * back comparable with the one written. A tree can replace the last section, go in front of
 * relocations that then move, or get a section appended. Damaged directories and unsuitable images
 * must instead end in a PeError with a fitting text.
 */
#include "pe/resource_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "pe/image.h"
#include "pe/pe_error.h"
#include "tests/pe/test_image.h"

namespace {

using pe::ResourceId;
using pe_test::BuildImage;
using pe_test::WithTree;

using Key = std::tuple<std::string, std::string, std::uint16_t, std::uint32_t, pe::Bytes>;

// Flattens a tree into sorted tuples, since the order in which entries are read back need not be
// the order in which they were put in. Code page and data are part of the tuple, and duplicates
// stay, so equal lists mean equal entries.
std::vector<Key> Keys(const pe::ResourceTree& tree) {
  std::vector<Key> keys;
  for (const pe::Resource& r : tree.entries) {
    keys.emplace_back(r.type.Describe(), r.name.Describe(), r.language, r.codePage, r.data);
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Gives the text of the PeError, or "(written)" when the write succeeds. That word holds none of
// the expected reasons, so a write that should have been refused fails the search for its reason.
// Another kind of exception passes through to the test framework.
std::string Refusal(const pe::Bytes& image, const pe::ResourceTree& tree) {
  try {
    pe::WriteResources(image, tree);
  } catch (const pe::PeError& error) {
    return error.what();
  }
  return "(written)";
}

std::uint32_t RawTotal(const pe::ImageHeaders& headers) {
  std::uint32_t total = 0;
  for (const pe::Section& s : headers.sections) total += s.rawSize;
  return total;
}

// The image after a write is sound: its checksum, its end, its size in memory, and its size
// of initialized data grown or shrunk as its sections were.
void ExpectSound(const pe::Bytes& image, const pe::Bytes& before, const char* what) {
  // The headers are parsed again from the finished bytes, so the checks see what was stored. The
  // expectations don't stop the test; `what` tells which case failed.
  pe::ImageHeaders headers = pe::ReadHeaders(image);
  EXPECT_EQ(headers.checkSum, pe_test::IndependentCheckSum(image, headers.CheckSumField())) << what;
  EXPECT_EQ(pe::ImageEnd(image), image.size()) << what;
  const pe::Section& last = headers.sections.back();  // the new one, last in memory too
  // For a last section at 0x3000 with 0x20 bytes this is 0x3020, which the size of the image
  // rounds up to 0x4000 at an alignment of 0x1000. The loop proves that no other section ends
  // later.
  std::uint32_t memoryEnd = last.virtualAddress + last.virtualSize;
  for (const pe::Section& s : headers.sections) {
    EXPECT_LE(s.virtualAddress + s.virtualSize, memoryEnd) << what;
    EXPECT_EQ(s.rawSize % headers.fileAlignment, 0u) << what;
    EXPECT_EQ(s.rawOffset % headers.fileAlignment, 0u) << what;
    EXPECT_EQ(s.virtualAddress % headers.sectionAlignment, 0u) << what;
  }
  EXPECT_EQ(headers.sizeOfImage, pe::AlignUp(memoryEnd, headers.sectionAlignment)) << what;
  pe::ImageHeaders old = pe::ReadHeaders(before);
  // Offset 8 of the optional header holds the size of initialized data. Comparing its distance
  // from the raw total, not the value itself, also suits real images, where code counts in the raw
  // total but not in this field. The distance may then wrap below zero, but it wraps alike on both
  // sides.
  EXPECT_EQ(pe_test::Get(image, headers.optionalHeader + 8, 4) - RawTotal(headers),
            pe_test::Get(before, old.optionalHeader + 8, 4) - RawTotal(old))
      << what;
}

TEST(ReadResources, EveryKindOfIdAndLanguage) {
  for (bool pe32Plus : {false, true}) {
    // Without a tree the image has just .text and its resource directory entry stays zero: that
    // reads as an empty tree, not as an error.
    EXPECT_TRUE(
        pe::ReadResources(BuildImage(WithTree(pe32Plus, std::nullopt, true))).entries.empty());
    pe::ResourceTree tree =
        pe::ReadResources(BuildImage(WithTree(pe32Plus, pe_test::SampleTree(), false)));
    EXPECT_EQ(Keys(tree), Keys(pe_test::SampleTree()));
    // The sample holds PROFILE in capitals, so this finds it without regard to case. The same name
    // under another type, below, must give null.
    const pe::Resource* profile =
        tree.Find(ResourceId::Number(pe::kRtRcData), ResourceId::Named("profile"));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->data, (pe::Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(tree.Find(ResourceId::Number(pe::kRtDialog), ResourceId::Named("PROFILE")), nullptr);
  }
}

TEST(WriteResources, RoundTripsReplacingOrAppending) {
  pe::ResourceTree changed = pe_test::SampleTree();
  // The sample already has PROFILE, so this grows an entry, while MAIN below brings a type that
  // the sample lacks. LOWER is spelled Lower in the sample.
  changed.Put(ResourceId::Number(pe::kRtRcData), ResourceId::Named("PROFILE"),
              pe::Bytes(5000, 'p'));
  changed.Remove(ResourceId::Named("CUSTOM"), ResourceId::Named("LOWER"));
  changed.Put(ResourceId::Number(pe::kRtDialog), ResourceId::Named("MAIN"), pe::Bytes(64, 'd'));
  struct Case {
    const char* what;
    bool resourcesLast;
    bool withTree;
    std::size_t addedSections;
  };
  // In the second row .rsrc is followed by .reloc, but BuildImage leaves directory 5 zero, so
  // nothing marks that last section as relocations and the tree goes into a new section.
  // WithRelocationsLast sets the directory and gets the other outcome.
  const Case cases[] = {
      {"resources last: replaced", true, true, 0},
      {"resources before relocations: appended", false, true, 1},
      {"no resources: appended", true, false, 1},
      {"no resources, relocations last: appended", false, false, 1},
  };
  for (bool pe32Plus : {false, true}) {
    for (const Case& c : cases) {
      std::optional<pe::ResourceTree> tree;
      if (c.withTree) tree = pe_test::SampleTree();
      pe::Bytes image = BuildImage(WithTree(pe32Plus, tree, c.resourcesLast));
      pe::Bytes written = pe::WriteResources(image, changed);
      ExpectSound(written, image, c.what);
      EXPECT_EQ(Keys(pe::ReadResources(written)), Keys(changed)) << c.what;
      pe::ImageHeaders before = pe::ReadHeaders(image);
      pe::ImageHeaders after = pe::ReadHeaders(written);
      EXPECT_EQ(after.sections.size(), before.sections.size() + c.addedSections) << c.what;
      EXPECT_EQ(after.pe32Plus, pe32Plus);
      // The code section must keep both its place and its bytes, so the same raw offset is used in
      // the old and the new image.
      const pe::Section& text = after.sections[0];
      EXPECT_TRUE(std::equal(image.begin() + text.rawOffset,
                             image.begin() + text.rawOffset + text.rawSize,
                             written.begin() + text.rawOffset))
          << c.what;
      // Written again, the tree is last and its section is replaced: no section is added.
      pe::Bytes again = pe::WriteResources(written, pe_test::SampleTree());
      ExpectSound(again, written, c.what);
      EXPECT_EQ(pe::ReadHeaders(again).sections.size(), after.sections.size()) << c.what;
      EXPECT_EQ(Keys(pe::ReadResources(again)), Keys(pe_test::SampleTree())) << c.what;
      // The sample carries 1009 bytes of data against more than 6000 in `changed`, so the file
      // must shrink even after rounding to 0x200: the replaced section may not keep its old size.
      EXPECT_LT(again.size(), written.size()) << c.what;
    }
  }
}

// The image of WithTree with its resources in front of the relocations, whose section data
// directory 5 names; and, with `alsoNamed`, directory `alsoNamed` pointing into it as well.
pe::Bytes WithRelocationsLast(bool pe32Plus, int alsoNamed = -1) {
  pe::Bytes image = BuildImage(WithTree(pe32Plus, pe_test::SampleTree(), false));
  // A copy, because the headers it comes from are a temporary that is gone after this statement.
  const pe::Section relocations = pe::ReadHeaders(image).sections.back();
  const std::size_t directories = pe_test::DirectoriesAt(pe32Plus);
  // A directory entry is 8 bytes, address then size. For PE32 the table starts at 0xB8, so entry 5
  // lies at 0xE0; for PE32+ it starts at 0xC8 and the entry lies at 0xF0.
  pe_test::Put(image, directories + 8 * pe::kBaseRelocationDirectory, relocations.virtualAddress,
               4);
  // 0x20 is the whole data of .reloc, so the section holds nothing but relocations.
  pe_test::Put(image, directories + 8 * pe::kBaseRelocationDirectory + 4, 0x20, 4);
  if (alsoNamed >= 0) {
    // The second directory covers the upper half of the same data, 0x10 to 0x20.
    pe_test::Put(image, directories + 8 * alsoNamed, relocations.virtualAddress + 0x10, 4);
    pe_test::Put(image, directories + 8 * alsoNamed + 4, 0x10, 4);
  }
  // The header bytes changed, so the checksum is computed anew. Its field is left out of the sum,
  // so the old value there does no harm.
  const std::size_t checkSum = pe_test::kOptionalHeader + 64;
  pe_test::Put(image, checkSum, pe_test::IndependentCheckSum(image, checkSum), 4);
  return image;
}

TEST(WriteResources, ReplacesResourcesInFrontOfRelocationsAndMovesThem) {
  pe::ResourceTree larger = pe_test::SampleTree();
  larger.Put(ResourceId::Number(pe::kRtRcData), ResourceId::Named("PROFILE"), pe::Bytes(9000, 'p'));
  pe::ResourceTree smaller;
  smaller.Put(ResourceId::Number(pe::kRtRcData), ResourceId::Named("PROFILE"), {'x'});
  for (bool pe32Plus : {false, true}) {
    // The larger tree needs three pages where the sample needed one, so .reloc goes from 0x3000 to
    // 0x5000. The smaller one still fits in a page: the address stays, but the file data moves
    // forward.
    for (const pe::ResourceTree* tree : {&larger, &smaller}) {
      const pe::Bytes image = WithRelocationsLast(pe32Plus);
      const pe::Bytes written = pe::WriteResources(image, *tree);
      ExpectSound(written, image, "relocations moved");
      EXPECT_EQ(Keys(pe::ReadResources(written)), Keys(*tree));
      const pe::ImageHeaders before = pe::ReadHeaders(image);
      const pe::ImageHeaders after = pe::ReadHeaders(written);
      // Must stop the test on a mismatch, since the lines below index the sections by position.
      ASSERT_EQ(after.sections.size(), before.sections.size());
      const pe::Section& resources = after.sections[1];
      const pe::Section& moved = after.sections[2];
      const pe::Section& old = before.sections[2];
      // The resources start where they did, in memory and in the file; a change of their size may
      // shift only what lies behind them.
      EXPECT_EQ(resources.virtualAddress, before.sections[1].virtualAddress);
      EXPECT_EQ(resources.rawOffset, before.sections[1].rawOffset);
      EXPECT_EQ(moved.name, ".reloc");
      EXPECT_EQ(moved.virtualAddress, pe::AlignUp(resources.virtualAddress + resources.virtualSize,
                                                  after.sectionAlignment));
      EXPECT_EQ(moved.rawOffset, resources.rawOffset + resources.rawSize);
      // The loader finds relocations through this directory, so it must follow the section to its
      // new address.
      EXPECT_EQ(after.Directory(pe::kBaseRelocationDirectory).address, moved.virtualAddress);
      EXPECT_EQ(after.Directory(pe::kBaseRelocationDirectory).size, 0x20u);
      EXPECT_TRUE(std::equal(image.begin() + old.rawOffset,
                             image.begin() + old.rawOffset + old.rawSize,
                             written.begin() + moved.rawOffset));
      EXPECT_EQ(written.size(), moved.rawOffset + moved.rawSize);
    }
  }
}

TEST(WriteResources, AppendsWhenTheLastSectionHoldsMoreThanRelocations) {
  constexpr int kDebugDirectory = 6;
  for (bool pe32Plus : {false, true}) {
    // Directory 6 points into the relocations' section too. Moving the section would leave that
    // pointer behind, so .reloc must stay where it is and the tree goes behind it.
    const pe::Bytes image = WithRelocationsLast(pe32Plus, kDebugDirectory);
    const pe::Bytes written = pe::WriteResources(image, pe_test::SampleTree());
    ExpectSound(written, image, "appended");
    EXPECT_EQ(pe::ReadHeaders(written).sections.size(), pe::ReadHeaders(image).sections.size() + 1);
    EXPECT_EQ(pe::ReadHeaders(written).Directory(pe::kBaseRelocationDirectory).address,
              pe::ReadHeaders(image).sections.back().virtualAddress);
  }
}

TEST(WriteResources, RefusesWithTheReason) {
  // Its last section is a .reloc that no directory names, so a write has to append. The case
  // without room depends on that, as replacing a section needs no new header.
  pe::Bytes plain = BuildImage(WithTree(false, pe_test::SampleTree(), false));
  pe::Bytes signedImage = plain;
  std::size_t certificates = pe_test::DirectoriesAt(false) + 8 * pe::kCertificateDirectory;
  // The certificate directory holds a file offset, not an address in memory, so the size of the
  // file before the 16 added bytes is the right value.
  pe_test::Put(signedImage, certificates, plain.size(), 4);
  pe_test::Put(signedImage, certificates + 4, 16, 4);
  signedImage.resize(plain.size() + 16, 0);
  pe::Bytes trailer = plain;
  trailer.resize(plain.size() + 40, 'T');
  pe::Bytes crowded = plain;
  pe::ImageHeaders headers = pe::ReadHeaders(plain);
  // Headers are 40 bytes each and start at 0x138 here, so behind three of them the free slot is at
  // 0x1B0; a single byte in it makes it taken.
  crowded[headers.SectionField(headers.sections.size()) + 3] = 1;  // the slot holds data
  struct Case {
    const char* what;
    // A reference, which the braces below may bind to the temporary of the last row: it then lives
    // as long as the array.
    const pe::Bytes& image;
    const char* reason;
  };
  const Case cases[] = {
      {"signed", signedImage, "sign after packing"},
      {"a trailer", trailer, "has 40 bytes behind it (a trailer)"},
      {"no room", crowded, "no room for another section header"},
      {"not an image", pe::Bytes(500, 'x'), "not a PE image"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Refusal(c.image, pe_test::SampleTree()).find(c.reason), std::string::npos)
        << c.what << ": " << Refusal(c.image, pe_test::SampleTree());
  }
  pe::ResourceTree twice = pe_test::SampleTree();
  // Type, name and language are all the same. The image itself can be written, so the refusal
  // comes from the tree.
  twice.entries.push_back(twice.entries.front());
  EXPECT_NE(Refusal(plain, twice).find("given twice"), std::string::npos);
}

TEST(ReadResources, RefusesDamagedDirectories) {
  pe::Bytes good = BuildImage(WithTree(false, pe_test::SampleTree(), true));
  pe::ImageHeaders headers = pe::ReadHeaders(good);
  // The resources are the second section, behind .text.
  const std::size_t root = headers.sections[1].rawOffset;
  // The root's first entry is the named type; its directory follows the root's three entries.
  const std::size_t firstType = root + 16 + 3 * 8;
  struct Case {
    const char* what;
    std::size_t at;
    std::uint64_t value;
    int count;
  };
  // A directory is a 16-byte header, with the number of numbered entries at 14, then 8-byte
  // entries of id and offset. A set top bit marks a name in the id and a subdirectory in the
  // offset. So root + 20 is the first type's offset: 0x80100000 is a directory 1 MiB on, and 0x10
  // without the bit is a data entry. 0x80000000 leads back to offset 0, the root. A count of 0
  // stands for the case computed in the loop.
  const Case cases[] = {
      {"entries beyond the section", root + 14, 0x7FFF, 2},
      {"a directory beyond the section", root + 20, 0x80100000, 4},
      {"a loop to the root", firstType + 20, 0x80000000, 4},
      {"data entry at the type level", root + 20, 0x00000010, 4},
      {"a name beyond the section", root + 16, 0x80FFFFF0, 4},
      {"a data entry's data beyond the file", 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that damage doesn't add up.
    pe::Bytes image = good;
    if (c.count) {
      pe_test::Put(image, c.at, c.value, c.count);
    } else {
      // The first path through the tree leads to a data entry: its data moves far away.
      std::size_t typeDir = root + (pe_test::Get(image, root + 28, 4) & 0x7FFFFFFF);
      // The step above started at root + 28, the offset field of the second root entry (16 + 8 +
      // 4). At + 20 lies that of a directory's first entry. The mask removes the subdirectory bit;
      // the leaf's offset has none.
      std::size_t nameDir = root + (pe_test::Get(image, typeDir + 20, 4) & 0x7FFFFFFF);
      std::size_t leaf = root + pe_test::Get(image, nameDir + 20, 4);
      // A data entry begins with the data's address in memory, and no section of this small image
      // reaches 0xF00000.
      pe_test::Put(image, leaf, 0x00F00000, 4);
    }
    try {
      pe::ReadResources(image);
      // A read that returns normally must be reported here, or the case would pass unnoticed.
      ADD_FAILURE() << c.what << ": read";
    } catch (const pe::PeError& error) {
      EXPECT_NE(std::string(error.what()).find("the resource directory is damaged"),
                std::string::npos)
          << c.what << ": " << error.what();
    }
  }
}

TEST(WriteResources, RoundTripsRealImages) {
  std::vector<std::string> images = pe_test::RealImages();
  if (images.empty()) GTEST_SKIP() << "no real images on this host";
  for (const std::string& path : images) {
    pe::Bytes image = pe_test::ReadFileBytes(path);
    pe::ResourceTree tree = pe::ReadResources(image);
    // One small entry is added or replaced; all the other resources of the program must survive
    // the rewrite.
    tree.Put(ResourceId::Number(pe::kRtRcData), ResourceId::Named("PROFILE"), {'x'});
    pe::Bytes written = pe::WriteResources(image, tree);
    // The checksum is checked in the written image alone, so an image whose own checksum is out of
    // date can be used as well.
    ExpectSound(written, image, path.c_str());
    EXPECT_EQ(Keys(pe::ReadResources(written)), Keys(tree)) << path;
  }
}

}  // namespace
