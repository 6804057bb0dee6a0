// The bounds of the image library: what a hostile image or icon file may make it read, copy
// and hold, each refused with the message that says what is wrong; and the fuzz seeds that
// reach each bound.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pe/icon_file.h"
#include "pe/image.h"
#include "pe/pe_error.h"
#include "pe/resource_tree.h"
#include "tests/pe/bad_inputs.h"
#include "tests/pe/test_image.h"

#ifndef SETUP_PE_SEEDS
#define SETUP_PE_SEEDS ""
#endif

namespace {

using pe::Bytes;
using pe_test::IconWithImages;
using pe_test::ImageWithRawTree;
using pe_test::RepeatedNameTree;
using pe_test::TwoSections;
using pe_test::WithSectionField;

using Reader = std::function<void(const Bytes&)>;

// These three bring the library's readers to one signature and drop their results, so that a table
// can name the reader each input is meant for.
void Resources(const Bytes& bytes) { pe::ReadResources(bytes); }
void Headers(const Bytes& bytes) { pe::ReadHeaders(bytes); }
void Icon(const Bytes& bytes) { pe::ReadIconFile(bytes, 1); }

// Turns the outcome into text: the error's message, or "(read)" when the input is accepted. No
// expected message equals that, so an input wrongly accepted shows as a plain mismatch. Exceptions
// other than PeError pass through and fail the test.
std::string Refusal(const Reader& read, const Bytes& bytes) {
  try {
    read(bytes);
  } catch (const pe::PeError& error) {
    return error.what();
  }
  return "(read)";
}

// Counts the names' text as often as entries refer to it. Eight names sharing one text of 200
// units, at two bytes a unit, come to 3,200 bytes, though the tree stores just 400 of them.
const char kNamesShared[] =
    "the resource directory is damaged: its names take more bytes than the file holds "
    "(entries share one name's text)";
// Here the text is read once, for the one type, but every resource below it holds a copy. A type
// of 1,000 units over 40 entries makes 40 copies out of 2,000 stored bytes.
const char kNameRepeated[] =
    "the resource directory is damaged: a long type or name is repeated over so many entries "
    "that its copies would take more than 8 times the file's size";

TEST(Bounds, RefusesEachHostileInputSayingWhatIsWrong) {
  const Bytes sections = TwoSections();
  // A section's name takes eight bytes, so two writes of four clear it. The message then has to
  // call the section by its number, counted from one: index 1 becomes #2.
  const Bytes unnamed = WithSectionField(WithSectionField(sections, 1, 0, 0), 1, 4, 0);
  struct Case {
    const char* what;
    Reader read;
    Bytes input;
    const char* error;
  };
  // In the file .text fills 0x400 to 0x7FF, so raw data at 0x7FF overlaps it by a single byte. In
  // memory it starts at 0x1000, and a size of 0x1001 reaches one byte into .reloc at 0x2000. An
  // icon directory takes 6 + 16 * n bytes: 22, 38 or 54 for one, two or three images. With three,
  // the first image ends at 64 where the second starts, but the second runs to 84, past the
  // third's start at 80.
  const Case cases[] = {
      {"the review's stub: 16,000 names share one of 65,535 units", Resources,
       ImageWithRawTree(RepeatedNameTree(16000, 65535, false)), kNamesShared},
      {"8 names share one of 200 units", Resources,
       ImageWithRawTree(RepeatedNameTree(8, 200, false)), kNamesShared},
      {"a type of 65,535 units over 16,000 entries", Resources,
       ImageWithRawTree(RepeatedNameTree(16000, 65535, true)), kNameRepeated},
      {"a type of 1,000 units over 40 entries", Resources,
       ImageWithRawTree(RepeatedNameTree(40, 1000, true)), kNameRepeated},
      {"raw data inside another section's", Headers,
       WithSectionField(sections, 1, pe_test::kRawOffsetField, 0x600),
       "not a PE image: the sections .text and .reloc overlap in the file"},
      {"raw data at another section's", Headers,
       WithSectionField(sections, 1, pe_test::kRawOffsetField, 0x400),
       "not a PE image: the sections .text and .reloc overlap in the file"},
      {"raw data of an unnamed section inside another's", Headers,
       WithSectionField(unnamed, 1, pe_test::kRawOffsetField, 0x7FF),
       "not a PE image: the sections .text and #2 overlap in the file"},
      {"an address inside another section", Headers,
       WithSectionField(sections, 1, pe_test::kAddressField, 0x1200),
       "not a PE image: the sections .text and .reloc overlap in memory"},
      {"a section's size in memory reaching into the next", Headers,
       WithSectionField(sections, 0, pe_test::kVirtualSizeField, 0x1001),
       "not a PE image: the sections .text and .reloc overlap in memory"},
      {"an address behind a section's size in memory but inside its raw data", Headers,
       WithSectionField(sections, 1, pe_test::kAddressField, 0x1300),
       "not a PE image: the sections .text and .reloc overlap in memory"},
      {"the review's icon, small: 256 entries share one image", Icon,
       pe_test::IconSharingOneImage(256, 0x10000),
       "images 1 and 2 of the icon file are one image: each needs bytes of its own"},
      {"two entries share one image", Icon, IconWithImages({{38, 40}, {38, 40}}, 78),
       "images 1 and 2 of the icon file are one image: each needs bytes of its own"},
      {"the last two images overlap", Icon, IconWithImages({{54, 10}, {64, 20}, {80, 10}}, 90),
       "images 2 and 3 of the icon file overlap"},
      {"an image inside another", Icon, IconWithImages({{38, 40}, {40, 4}}, 78),
       "images 1 and 2 of the icon file overlap"},
      {"an image of the same start, shorter", Icon, IconWithImages({{38, 40}, {38, 39}}, 78),
       "images 1 and 2 of the icon file overlap"},
      {"an image at the file's start", Icon, IconWithImages({{0, 22}}, 40),
       "image 1 of the icon file lies inside its directory"},
      {"an image over the directory's end", Icon, IconWithImages({{38, 2}, {30, 10}}, 40),
       "image 2 of the icon file lies inside its directory"},
  };
  // Whole messages are compared, so an input refused by some other check does not pass.
  for (const Case& c : cases) {
    EXPECT_EQ(Refusal(c.read, c.input), c.error) << c.what;
  }
}

TEST(Bounds, SoundInputsOnEitherSideStillRead) {
  // Two names may share one text while the file holds it twice over.
  EXPECT_EQ(pe::ReadResources(ImageWithRawTree(RepeatedNameTree(2, 200, false))).entries.size(),
            2u);
  // A type of 1,000 units read once and held by four entries.
  pe::ResourceTree tree = pe::ReadResources(ImageWithRawTree(RepeatedNameTree(4, 1000, true)));
  // Stops the test on a wrong count, before the last entry is indexed.
  ASSERT_EQ(tree.entries.size(), 4u);
  // The last entry carries the full text too, so reading the type once does not leave later
  // entries with a shortened name.
  EXPECT_EQ(tree.entries[3].type.name.size(), 1000u);
  // A section without raw data may name any file position; sections that touch do not overlap.
  const Bytes sections = TwoSections();
  // Offset 0x400 is where .text's raw data starts, and the same offset is refused above while
  // .reloc has raw data. With a raw size of 0 it covers no byte and cannot overlap.
  Bytes noRaw = WithSectionField(WithSectionField(sections, 1, pe_test::kRawSizeField, 0), 1,
                                 pe_test::kRawOffsetField, 0x400);
  EXPECT_EQ(pe::ReadHeaders(noRaw).sections.size(), 2u);
  // The 0x400 raw bytes of .text, loaded at 0x1000, end at 0x1400, the first address that is free.
  // The table above refuses 0x1300, so a section's extent in memory counts its raw data as well as
  // its virtual size.
  Bytes touching = WithSectionField(sections, 1, pe_test::kAddressField, 0x1400);
  EXPECT_EQ(pe::ReadHeaders(touching).sections[1].virtualAddress, 0x1400u);
  // Images that touch, in any order.
  pe::IconResources icon = pe::ReadIconFile(IconWithImages({{58, 20}, {38, 20}}, 78), 1);
  // The directory of two entries ends at 38. The images fill bytes 38 to 57 and 58 to 77 of the
  // 78, listed with the later one first, so the check must not rely on the order of the entries.
  ASSERT_EQ(icon.images.size(), 2u);
  EXPECT_EQ(icon.images[0].size(), 20u);
}

TEST(Bounds, MessagesShortenLongNames) {
  pe::ResourceTree tree;
  const pe::ResourceId type = pe::ResourceId::Number(pe::kRtRcData);
  const pe::ResourceId name = pe::ResourceId::Named(std::string(100, 'N'));
  // Type, name and language are the same and only the data differs, which is enough to count as
  // given twice.
  tree.entries.push_back({type, name, 0x409, 0, {1}});
  tree.entries.push_back({type, name, 0x409, 0, {2}});
  try {
    pe::WriteResources(TwoSections(), tree);
    FAIL() << "written";
  } catch (const pe::PeError& error) {
    // A long name is cut to its first 64 characters, followed by its full length. The type is a
    // number and appears as #10, the value of RT_RCDATA.
    EXPECT_EQ(std::string(error.what()), "the resource #10 " + std::string(64, 'N') +
                                             "... (100 characters) is given twice in one language");
  }
  // Exactly 64 characters are still shown whole, so shortening starts at 65.
  EXPECT_EQ(pe::ResourceId::Named(std::string(64, 'n')).Describe(), std::string(64, 'n'));
}

// Each seed of the fuzz harness that was made for a bound reaches it: it is small enough for
// the harness (whose inputs are at most 16 KiB) and refused by that bound.
TEST(Bounds, FuzzSeedsReachEachBound) {
  const std::string seeds = SETUP_PE_SEEDS;
  // The folder comes from the build. Without it the test is reported as skipped, not as passed.
  if (seeds.empty()) GTEST_SKIP() << "no seed folder given";
  struct Seed {
    const char* file;
    Reader read;
    const char* error;
  };
  const Seed cases[] = {
      {"pe32-names-share-text", Resources, kNamesShared},
      {"pe32-long-type-repeated", Resources, kNameRepeated},
      {"pe32-sections-overlap-in-file", Headers,
       "not a PE image: the sections .text and .reloc overlap in the file"},
      {"pe32-sections-overlap-in-memory", Headers,
       "not a PE image: the sections .text and .reloc overlap in memory"},
      {"ico-images-share-one", Icon,
       "images 1 and 2 of the icon file are one image: each needs bytes of its own"},
      {"ico-images-overlap", Icon, "images 2 and 3 of the icon file overlap"},
  };
  for (const Seed& seed : cases) {
    const Bytes bytes = pe_test::ReadFileBytes(seeds + "/" + seed.file);
    // An empty input would be refused for a reason of its own, so the test stops here and names
    // the seed.
    ASSERT_FALSE(bytes.empty()) << seed.file;
    // The table's largest trees could not serve as seeds: 16,000 entries need 32 bytes each for
    // the entry and its language directory, over 500,000 bytes in all.
    EXPECT_LE(bytes.size(), 16384u) << seed.file;
    // The exact message shows which bound was reached; a seed that stops at an earlier check would
    // be of no use for this one.
    EXPECT_EQ(Refusal(seed.read, bytes), seed.error) << seed.file;
  }
}

}  // namespace
