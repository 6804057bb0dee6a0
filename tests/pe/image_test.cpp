/*
 * Checks how PE headers are read, measured, summed and changed, on images assembled by the test
 * helpers, on images a linker produced and on the library's own minimal image. Where the layout
 * matters, a test runs for both PE32 and PE32+. Check sums are compared with a second, independent
 * calculation or with the linker's value, so that the library is not measured against itself.
 * Damaged input is made by changing a sound image, which ties each refusal to one field.
 */
#include "pe/image.h"

#include <gtest/gtest.h>

#include "pe/file_flags.h"
#include "pe/minimal_image.h"
#include "pe/pe_error.h"
#include "pe/resource_tree.h"
#include "tests/pe/test_image.h"

namespace {

using pe_test::BuildImage;
using pe_test::TestImageLayout;

TEST(ReadHeaders, ReadsBothKindsOfImage) {
  for (bool pe32Plus : {false, true}) {
    pe::Bytes image = BuildImage(pe_test::WithTree(pe32Plus, pe_test::SampleTree(), false));
    pe::ImageHeaders headers = pe::ReadHeaders(image);
    EXPECT_EQ(headers.pe32Plus, pe32Plus);
    // Stops on a wrong count before the sections are indexed; the resource section is the middle
    // one of three.
    ASSERT_EQ(headers.sections.size(), 3u);
    EXPECT_EQ(headers.sections[1].name, ".rsrc");
    EXPECT_EQ(headers.sections[1].virtualAddress, 0x2000u);
    EXPECT_EQ(headers.Directory(pe::kResourceDirectory).address, 0x2000u);
    EXPECT_EQ(headers.fileAlignment, 0x200u);
    EXPECT_EQ(headers.sizeOfHeaders, 0x400u);
    // Address 0x2004 lies 4 bytes into the section at 0x2000, so its place in the file is that
    // section's raw offset plus 4. Address 0x9000 belongs to no section and gives no offset at
    // all.
    EXPECT_EQ(headers.FileOffset(0x2004), headers.sections[1].rawOffset + 4u);
    EXPECT_FALSE(headers.FileOffset(0x9000).has_value());
  }
}

TEST(ReadHeaders, RefusesWhatIsNoImage) {
  pe::Bytes good = BuildImage(pe_test::WithTree(false, std::nullopt, true));
  struct Case {
    const char* what;
    std::size_t at;
    std::uint64_t value;
    int count;
  };
  // Values are stored low byte first: 0x4D5A becomes "ZM" instead of "MZ", and 0x4551 becomes "QE"
  // instead of "PE". The optional header's kind must be 0x10B or 0x20B, so 0x107 is unknown. The
  // first section header starts at 0x58 + 0xE0, with its address at +12 and its raw offset at +20.
  const Case cases[] = {
      {"no MZ", 0, 0x4D5A, 2},
      {"PE header pointer into nowhere", 0x3C, 0xFFFFF0, 4},
      {"no PE signature", 0x40, 0x00004551, 4},
      {"unknown optional header", pe_test::kOptionalHeader, 0x107, 2},
      {"section beyond the file", 0x58 + 0xE0 + 20, 0x100000, 4},
      {"too many directories", pe_test::kOptionalHeader + 92, 100, 4},
      {"section beyond the address space", 0x58 + 0xE0 + 12, 0xFFFFEFFF, 4},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so no earlier damage can cause the refusal.
    pe::Bytes image = good;
    pe_test::Put(image, c.at, c.value, c.count);
    EXPECT_THROW(pe::ReadHeaders(image), pe::PeError) << c.what;
  }
  // Ten bytes are too few for the headers, so the reader must refuse before reading past the end.
  // The 300 bytes below are long enough for the "MZ" header and fail on their content.
  EXPECT_THROW(pe::ReadHeaders(pe::Bytes(10, 'M')), pe::PeError);
  try {
    pe::ReadHeaders(pe::Bytes(300, 'x'));
    FAIL();
  } catch (const pe::PeError& error) {
    EXPECT_STREQ(error.what(), "not a PE image: no \"MZ\" and \"PE\" headers");
  }
}

TEST(ImageEnd, EndsWithTheLastSectionAndSeesAppendedBytes) {
  for (bool pe32Plus : {false, true}) {
    pe::Bytes image = BuildImage(pe_test::WithTree(pe32Plus, pe_test::SampleTree(), false));
    std::uint64_t size = image.size();
    EXPECT_EQ(pe::ImageEnd(image), size);
    image.resize(image.size() + 77, 0xAB);
    // The 77 appended bytes do not move the end, because it comes from the headers and not from
    // the file's length.
    EXPECT_EQ(pe::ImageEnd(image), size);
    // One byte less than the last section needs is enough to leave the image without an end.
    image.resize(size - 1);
    EXPECT_FALSE(pe::ImageEnd(image).has_value());
  }
}

TEST(ImageCheckSum, MatchesAnIndependentSum) {
  for (bool pe32Plus : {false, true}) {
    pe::Bytes image = BuildImage(pe_test::WithTree(pe32Plus, pe_test::SampleTree(), true));
    std::size_t field = pe_test::kOptionalHeader + 64;
    // The sum leaves out its own field, so it can be compared with the value already stored there.
    EXPECT_EQ(pe::ImageCheckSum(image, field), pe_test::Get(image, field, 4));
    image.push_back(0x7F);  // an odd length: the last byte is a word of its own
    EXPECT_EQ(pe::ImageCheckSum(image, field), pe_test::IndependentCheckSum(image, field));
  }
  pe::Bytes ones(0x20000, 0xFF);  // many carries
  EXPECT_EQ(pe::ImageCheckSum(ones, 64), pe_test::IndependentCheckSum(ones, 64));
}

TEST(FileCharacteristics, AddsFlagsAndKeepsTheCheckSumRight) {
  for (bool pe32Plus : {false, true}) {
    pe::Bytes image = BuildImage(pe_test::WithTree(pe32Plus, pe_test::SampleTree(), true));
    const std::uint16_t before = pe::FileCharacteristics(image);
    // The flag must be absent at first, or adding it would prove nothing.
    ASSERT_EQ(before & pe::kRemovableRunFromSwap, 0);
    pe::AddFileCharacteristics(image, pe::kRemovableRunFromSwap);
    EXPECT_EQ(pe::FileCharacteristics(image), before | pe::kRemovableRunFromSwap);
    const std::size_t field = pe_test::kOptionalHeader + 64;
    // Changing the flags changes the sum, so the stored field has to be written anew along with
    // them.
    EXPECT_EQ(pe_test::Get(image, field, 4), pe_test::IndependentCheckSum(image, field));
    pe::AddFileCharacteristics(image, pe::kRemovableRunFromSwap);  // set once, stays once
    EXPECT_EQ(pe::FileCharacteristics(image), before | pe::kRemovableRunFromSwap);
  }
  pe::Bytes notAnImage(64, 0);
  EXPECT_THROW(pe::AddFileCharacteristics(notAnImage, pe::kRemovableRunFromSwap), pe::PeError);
}

TEST(ImageCheckSum, MatchesWhatTheLinkerWroteInRealImages) {
  std::vector<std::string> images = pe_test::LinkedImages();
  if (images.empty()) GTEST_SKIP() << "no mingw-w64 linked an image for this test";
  for (const std::string& path : images) {
    pe::Bytes image = pe_test::ReadFileBytes(path);
    pe::ImageHeaders headers = pe::ReadHeaders(image);
    // A check sum of 0 means that the linker wrote none, which would leave nothing to compare
    // with.
    ASSERT_NE(headers.checkSum, 0u) << path;
    EXPECT_EQ(pe::ImageCheckSum(image, headers.CheckSumField()), headers.checkSum) << path;
    EXPECT_EQ(pe::ImageEnd(image), image.size()) << path;
  }
}

TEST(MinimalImage, IsAnImageThatTakesResources) {
  for (bool pe32Plus : {false, true}) {
    pe::Bytes image = pe::MinimalImage(pe32Plus, 0x234);
    pe::ImageHeaders headers = pe::ReadHeaders(image);
    EXPECT_EQ(headers.pe32Plus, pe32Plus);
    ASSERT_EQ(headers.sections.size(), 1u);
    // The 0x234 passed above comes back as a raw size of 0x400, the next multiple of 0x200.
    EXPECT_EQ(headers.sections[0].rawSize, 0x400u);
    EXPECT_EQ(headers.checkSum, pe_test::IndependentCheckSum(image, headers.CheckSumField()));
    EXPECT_EQ(pe::ImageEnd(image), image.size());
    EXPECT_EQ(headers.directories.size(), 16u);
    pe::Bytes stamped = pe::WriteResources(image, pe_test::SampleTree());
    // Writing the sample tree and reading it back shows that an image with a single section can
    // take a resource directory.
    EXPECT_EQ(pe::ReadResources(stamped).entries.size(), pe_test::SampleTree().entries.size());
  }
}

}  // namespace
