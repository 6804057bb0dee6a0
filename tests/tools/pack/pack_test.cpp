/*
 * Runs the packer on small made-up products in a temporary folder and checks what it writes and
 * what it refuses. Most tests build options with Product, change one setting, pack, then read the
 * setup copy back through the listing, verifying, extracting or profile-reading functions. The
 * fixture keeps one output folder per test, so tests that pack twice either choose another folder
 * or set force. Refusal tests look for a part of the message and, through ExpectRefused, for an
 * output folder left empty. Volume splitting, volume naming and size texts are tested directly,
 * without packing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/profile_file.h"
#include "formats/placement.h"
#include "tests/tools/pack/pack_fixture.h"
#include "tools/pack/listing.h"
#include "tools/pack/option_values.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/pe_image.h"
#include "tools/pack/stamp.h"
#include "tools/pack/unpack.h"

namespace {

namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::size_t>>;

// One product for the round trip. The files are carried in the order given, after a main program
// of mainSize bytes, and volumeCount is written into the profile that the pack uses.
struct RoundTrip {
  const char* what;
  int volumeCount;
  Files files;
  std::size_t mainSize;
};

class PackRoundTrip : public PackTest, public ::testing::WithParamInterface<RoundTrip> {};

// pack, list, verify and extract: every file comes back in its place, byte for byte.
TEST_P(PackRoundTrip, ExtractGivesBackEveryFile) {
  const RoundTrip& c = GetParam();
  PackOptions options = Product(c.files, c.mainSize);
  // The count comes from a profile file here, not from a volume size, so the packer must make
  // exactly this many volumes.
  options.profilePath = WriteProfile(dir, c.volumeCount);
  PackResult result;
  PackQuietly(options, &result);
  // Read from the same file that the pack used: verifying and extracting take the profile as an
  // argument and must see the same volume count and names.
  InstallProfileRecord profile = ProfileFor(options.profilePath);

  // An ASSERT, since the loop below indexes by this count and the trailer size is worked out from
  // it.
  ASSERT_EQ(result.volumeSizes.size(), static_cast<std::size_t>(c.volumeCount));
  for (std::size_t i = 0; i < result.volumeSizes.size(); ++i) {
    EXPECT_EQ(fs::file_size(result.outputPaths[i]), result.volumeSizes[i]);
    EXPECT_GT(result.volumeSizes[i], 0u);
    // The first volume may be at most one byte longer than another. With unsigned sizes this also
    // catches a later volume that is longer, because the difference would wrap round to a huge
    // number.
    EXPECT_LE(result.volumeSizes[0] - result.volumeSizes[i], 1u);
  }
  std::string setup = dir / "out/SETUP.EXE";
  // The stamped image (its resources in a section of their own), fewer than 8 zero bytes that
  // make the length a multiple of 8, the trailer.
  std::optional<std::uint64_t> image = PeImageEnd(setup);
  // Without an image end the sums below would have nothing to start from, so the test stops here.
  ASSERT_TRUE(image.has_value());
  EXPECT_GT(*image, PeFile{}.Bytes().size());
  // The integrity block grows with the volume count; each carried file adds 28 bytes and 5 more
  // are fixed. Three files therefore give 3 * 28 + 5 = 89 bytes beside the block.
  const std::size_t trailerSize =
      trailer::IntegrityBlockSize(c.volumeCount) + 28 * c.files.size() + 5;
  const std::size_t unpadded = *image + trailerSize;
  // Rounds up to the next multiple of 8: 1001 becomes 1008 / 8 * 8 = 1008, while 1000 stays 1000
  // and gets no padding.
  EXPECT_EQ(fs::file_size(setup), (unpadded + 7) / 8 * 8);
  const std::vector<std::uint8_t> packed = ReadHostBytes(setup);
  // Counts the zeros between the image and the trailer. The number must equal the length of that
  // gap, so a single other byte in the padding fails the test.
  EXPECT_EQ(std::count(packed.begin() + *image, packed.end() - trailerSize, 0),
            static_cast<std::ptrdiff_t>(packed.size() - unpadded));

  std::ostringstream listing;
  ListSetup(setup, listing);
  for (const auto& file : c.files) EXPECT_NE(listing.str().find(file.first), std::string::npos);

  CheckedSetup checked = VerifySetup(setup, profile);
  EXPECT_EQ(checked.fileCount, c.files.size());

  ExtractSetup(setup, dir / "extracted", profile);
  // The main program was packed from main.exe but comes out under the profile's MainExeName.
  EXPECT_EQ(ReadHostBytes(dir / ("extracted/" + profile.MainExeName)),
            ReadHostBytes(options.mainPath));
  for (std::size_t i = 0; i < c.files.size(); ++i) {
    std::string name = c.files[i].first;
    // Help files come out in a folder of their own. PlacementOf decides by the carried name, so
    // the expected folder follows the same rule as the packer's other tools and needs no column in
    // the table.
    const bool help = PlacementOf(name, kWesternCodePage) == Placement::kHelpFolder;
    std::string place = help ? "extracted/Help/" : "extracted/";
    EXPECT_EQ(ReadHostBytes(dir / (place + name)), ReadHostBytes(options.filePaths[i])) << name;
  }
}

// The cases vary the count, the letter case and the place of empty files. In the four-volume case
// "a" and "B.LIB" both start at offset 20000, as "a" has no bytes, and "z" starts at 90003, the
// very end of the data; an empty file must survive in either place.
INSTANTIATE_TEST_SUITE_P(
    Products, PackRoundTrip,
    ::testing::Values(
        RoundTrip{"the sample's shape", 1,
                  Files{{"MORVELANE.HLP", 54003}, {"Uninstal.exe", 17920}, {"MORVLIB1.DLL", 16384}},
                  88985},
        RoundTrip{"mixed case and an empty file", 2,
                  Files{{"ReadMe.Txt", 1000}, {"empty.dat", 0}, {"Help.hlp", 2048}}, 5000},
        RoundTrip{"a large file", 3, Files{{"BIG.DAT", 700001}}, 4096},
        RoundTrip{"four volumes, empty files at both ends", 4,
                  Files{{"a", 0}, {"B.LIB", 70000}, {"c.DtP", 3}, {"z", 0}}, 20000},
        RoundTrip{"only the main program", 2, Files{}, 12345}));

// Pins the offsets to known numbers. The main program comes first, so the first file starts at its
// size, 889856; adding 54003 gives 943859, adding 179200 gives 1123059, and adding 163840 gives
// the unpacked size, 1286899.
TEST_F(PackTest, TrailerIsThatOfTheSampleProduct) {
  PackOptions options = Product(
      {{"MORVELANE.HLP", 54003}, {"Uninstal.exe", 179200}, {"MORVLIB1.DLL", 163840}}, 889856);
  PackResult result;
  PackQuietly(options, &result);
  EXPECT_EQ(result.UnpackedSize, 1286899);
  PackedSetup setup = ReadPackedSetup(dir / "out/SETUP.EXE");
  ASSERT_EQ(setup.records.size(), 3u);
  EXPECT_EQ(setup.records[0].entry.Offset, 889856);
  EXPECT_EQ(setup.records[1].entry.Offset, 943859);
  EXPECT_EQ(setup.records[2].entry.Offset, 1123059);
  EXPECT_EQ(setup.records[2].entry.Name, "MORVLIB1.DLL");
}

// The slower search may find nothing better, so an equal size passes.
TEST_F(PackTest, BestSearchGivesNoLargerStream) {
  PackOptions options = Product({{"a.dat", 50000}, {"b.dat", 30000}});
  PackResult normal;
  PackQuietly(options, &normal);
  options.best = true;
  // A second folder keeps the first pack's output out of the way of this one.
  options.outDir = dir / "best";
  PackResult best;
  PackQuietly(options, &best);
  // Both runs use the same volume count, and the first volume is the longest, so comparing the
  // first volumes stands for comparing the streams, up to the rounding of the split.
  EXPECT_LE(best.volumeSizes[0], normal.volumeSizes[0]);
  // No expectation surrounds this call: the test fails here if an exception comes out of it.
  VerifySetup(dir / "best/SETUP.EXE", ProfileFor(std::nullopt));
}

// The listing must still work on a file without a sound trailer and say so in its text. The main
// program serves as that file, being plain sample data that was never packed.
TEST_F(PackTest, ListingWarnsOfATrailerThatIsNotSound) {
  PackOptions options = Product({{"a.dat", 500}});
  PackQuietly(options);
  std::ostringstream sound;
  ListSetup(dir / "out/SETUP.EXE", sound);
  EXPECT_EQ(sound.str().find("warning"), std::string::npos) << sound.str();
  std::ostringstream notPacked;
  ListSetup(options.mainPath, notPacked);
  EXPECT_NE(notPacked.str().find("warning: the trailer is not sound: "), std::string::npos)
      << notPacked.str();
}

// The remainder of the division is handed out one byte at a time from the front: 10 bytes in 4
// parts are 2 each with 2 left over, so the first two parts get 3.
TEST(VolumeSplit, EqualPartsTheFirstOnesLonger) {
  EXPECT_EQ(VolumeSizesFor(10, 1), (std::vector<std::uint64_t>{10}));
  EXPECT_EQ(VolumeSizesFor(10, 4), (std::vector<std::uint64_t>{3, 3, 2, 2}));
  EXPECT_EQ(VolumeSizesFor(8, 4), (std::vector<std::uint64_t>{2, 2, 2, 2}));
  EXPECT_EQ(VolumeSizesFor(5, 4), (std::vector<std::uint64_t>{2, 1, 1, 1}));
}

// The first volume keeps the given name. For later ones the extension is replaced by the volume's
// number in three digits, or added when the name has none.
TEST(VolumeSplit, NamesTakeTheExtensionsOfFurtherDisks) {
  EXPECT_EQ(VolumeName("Morvelane.001", 1), "Morvelane.001");
  EXPECT_EQ(VolumeName("Morvelane.001", 2), "Morvelane.002");
  EXPECT_EQ(VolumeName("Morvelane.001", 4), "Morvelane.004");
  EXPECT_EQ(VolumeName("Disk", 3), "Disk.003");
  EXPECT_EQ(VolumeName("A.B\\Disk", 2), "A.B\\Disk.002");  // the dot is a folder's
}

// Packing leaves nothing in the output folder when it refuses.
void ExpectRefused(const PackOptions& options, const std::string& message) {
  // An exception that is not a PackError passes through and fails the test as well.
  try {
    Pack(options);
    ADD_FAILURE() << "packed, but should refuse with: " << message;
  } catch (const PackError& error) {
    EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
  }
  // The folder may be missing, but if it exists it must be empty. Callers therefore need an outDir
  // that is a folder or absent and holds nothing from an earlier pack.
  if (fs::exists(options.outDir)) {
    for (const auto& entry : fs::directory_iterator(options.outDir)) {
      ADD_FAILURE() << "left behind: " << entry.path();
    }
  }
}

TEST_F(PackTest, RefusesNamesTheSetupCannotInstall) {
  // The message is the part that follows "the name "; the file's path before it depends on the
  // temporary folder and is put together in the loop.
  struct Case {
    Files files;
    std::string message;
  };
  // The first name has 16 letters and a four-character extension, 20 in all, one more than the
  // limit.
  const Case cases[] = {
    {{{"ABCDEFGHIJKLMNOP.TXT", 1}}, "\"ABCDEFGHIJKLMNOP.TXT\" is longer than 19 characters"},
    {{{"Morvelane.exe", 1}}, "\"Morvelane.exe\" is already taken"},
#if !defined(_WIN32)
    // Names that only other systems' files can have.
    {{{"A:B", 1}}, "\"A:B\" holds a path"},
    {{{"what?.txt", 1}}, "\"what?.txt\" holds a character Windows refuses"},
    {{{"dir\\file.txt", 1}}, "\"dir\\file.txt\" holds a path"},
    {{{"a<b.txt", 1}}, "\"a<b.txt\" holds a character Windows refuses (\"<\")"},
    {{{"bell\a.txt", 1}},
     "\"bell\\x07.txt\" holds a character Windows refuses (the control character \\x07)"},
    {{{"NUL.TXT", 1}}, "\"NUL.TXT\" is a device on Windows"},
    {{{"lpt1.dll", 1}}, "\"lpt1.dll\" is a device on Windows"},
    {{{"Con", 1}}, "\"Con\" is a device on Windows"},
    {{{"Uninstal.exe.", 1}},
     "\"Uninstal.exe.\" ends in a dot, which Windows drops: it would be the file "
     "\"Uninstal.exe\""},
    {{{"README ", 1}}, "\"README \" ends in a space, which Windows drops"},
#endif
    {{{"Morvelane._QL", 1}},
     "\"Morvelane._QL\" is already taken by the joined archive (the profile's "
     "JoinedArchiveName \"Morvelane._QL\"), which a stopped run deletes"},
    {{{"morvelane._ql", 1}},
     "\"morvelane._ql\" is already taken by the joined archive (the profile's "
     "JoinedArchiveName \"Morvelane._QL\"), which a stopped run deletes (letter case does "
     "not count on Windows)"},
  };
  for (const Case& c : cases) {
    // Files of earlier cases stay in "in", but the packer sees just the paths in these options.
    // The output folder is shared too, and stays empty because every case is refused.
    PackOptions options = Product(c.files);
    // The same options are packed twice, once for the reason and once for the advice that ends the
    // message.
    ExpectRefused(options, "cannot carry " + options.filePaths[0] + ": the name " + c.message);
    ExpectRefused(options, ": rename the file and pack again");
  }
}

// The size of 0 is the main program's; a carried file may be empty, as the round trip shows.
TEST_F(PackTest, RefusesAnEmptyMainProgram) {
  PackOptions options = Product({{"a.dat", 10}}, 0);
  ExpectRefused(options, options.mainPath + " is empty: give the product's main program");
}

TEST_F(PackTest, RefusesTheSameNameInAnyLetterCase) {
  PackOptions options = Product({{"readme.txt", 10}});
  // Written to another folder, because on a file system that ignores letter case it would
  // otherwise replace readme.txt. It also shows that the names clash even when the paths differ.
  options.filePaths.push_back(dir.Write("other/README.TXT", SampleData(5, 9)));
  ExpectRefused(options, "\"README.TXT\" is already taken by " + options.filePaths[0] +
                             " (letter case does not count on Windows)");
}

TEST_F(PackTest, RefusesMoreThan255Files) {
  PackOptions options = Product({});
  // F0 to F255 make 256 files, one over the limit. Dropping the last one below gives 255, which
  // must pack, so both sides of the limit are checked.
  for (int i = 0; i < 256; ++i) {
    options.filePaths.push_back(dir.Write("in/F" + std::to_string(i), {std::uint8_t(i)}));
  }
  ExpectRefused(options, "256 files given: a setup program carries at most 255");
  options.filePaths.pop_back();
  PackQuietly(options);
  EXPECT_EQ(ReadPackedSetup(dir / "out/SETUP.EXE").records.size(), 255u);
}

#if !defined(_WIN32)
TEST_F(PackTest, RefusesAContainerOver2GiB) {
  PackOptions options = Product({{"last.dat", 1}});
  // The main program alone is exactly at the limit; the single byte of last.dat brings the total
  // to 2147483648, one too many.
  fs::resize_file(options.mainPath, 2147483647);  // sparse: no disk space used
  ExpectRefused(options, "over 2,147,483,647 bytes");
}
#endif

TEST_F(PackTest, RefusesAStreamThatNeedsMoreThanFourVolumes) {
  PackOptions options = Product({{"data.bin", 100000}});
  options.profilePath = WriteProfile(dir, 2);
  // Four volumes of 1000 bytes hold 4000 bytes, far less than this product's stream needs. The
  // volume size takes precedence over the profile's count of 2.
  options.volumeSize = 1000;
  ExpectRefused(options,
                "volumes of at most 1000 bytes, but the setup program reads at most 4: "
                "give a volume size of at least ");
  // Now the whole stream fits on one disk, so one volume is made although the profile still says
  // 2. The refusal above left the output folder empty for this pack.
  options.volumeSize = 1000000;
  PackResult result;
  PackQuietly(options, &result);
  EXPECT_EQ(result.volumeSizes.size(), 1u);
  // The copy carries the count of volumes made, not the profile's.
  EXPECT_EQ(result.profile.VolumeCount, 1);
  pe::Bytes packed = ReadHostBytes(dir / "out/SETUP.EXE");
  std::optional<std::string> carried = CarriedProfileText(packed, "SETUP.EXE");
  ASSERT_TRUE(carried.has_value());
  EXPECT_EQ(ParseProfile(*carried, "carried").VolumeCount, 1);
}

// A case for choosing the count from a volume size that is worked out from the measured stream.
struct SizedCase {
  int profileCount;  // the profile's VolumeCount, which a volume size overrides
  int sizeDivisor;   // the volume size is the stream's size divided by this, rounded up
  int volumeCount;   // the count chosen
};

// Each case runs with its own fixture and so its own temporary folder.
class VolumeSizeChoosesTheCount : public PackTest,
                                  public ::testing::WithParamInterface<SizedCase> {};

TEST_P(VolumeSizeChoosesTheCount, FewestVolumesThatAreNoLarger) {
  const SizedCase& c = GetParam();
  PackOptions options = Product({{"data.bin", 60000}, {"more.dat", 20000}});
  options.profilePath = WriteProfile(dir, c.profileCount);
  // A first pack with the profile's count, made to learn the stream's size. The second pack must
  // produce a stream of the same size, as splitting does not change it.
  PackResult plain;
  PackQuietly(options, &plain);
  const std::uint64_t stream = plain.streamSize;
  options.outDir = dir / "sized";
  // Disk 1 holds the setup copy as well (its integrity block grows by a few bytes a volume).
  const std::uint64_t setupRoom = fs::file_size(plain.outputPaths.back()) + 64;
  // Divides rounding up: a stream of 100001 bytes and a divisor of 3 give (100001 + 2) / 3 =
  // 33334, plus the room for the setup copy. One disk fewer must be too little, so the stream has
  // to stay large against the setup copy; a much smaller product could change the expected counts.
  const std::uint64_t diskBytes = (stream + c.sizeDivisor - 1) / c.sizeDivisor + setupRoom;
  options.volumeSize = diskBytes;
  PackResult sized;
  PackQuietly(options, &sized);
  ASSERT_EQ(sized.volumeSizes.size(), static_cast<std::size_t>(c.volumeCount));
  ASSERT_EQ(sized.outputPaths.size(), static_cast<std::size_t>(c.volumeCount + 1));
  for (std::size_t i = 0; i < sized.volumeSizes.size(); ++i) {
    EXPECT_LE(sized.volumeSizes[i], diskBytes);
    EXPECT_EQ(fs::file_size(sized.outputPaths[i]), sized.volumeSizes[i]);
  }
  // The strictest disk is the first, which must hold its volume and the setup copy together.
  EXPECT_LE(sized.volumeSizes[0] + fs::file_size(sized.outputPaths.back()), diskBytes);
  // No volume name beyond the count is left, not even a temporary.
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(options.outDir)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, sized.outputPaths.size());
  EXPECT_EQ(sized.profile.VolumeCount, c.volumeCount);
  EXPECT_EQ(sized.profile.ExpectedJoinedSize, static_cast<std::int32_t>(stream));
  // The file on disk still says profileCount, so the count made is put in before the copy is
  // verified against it.
  InstallProfileRecord profile = ProfileFor(options.profilePath);
  profile.VolumeCount = c.volumeCount;
  EXPECT_EQ(VerifySetup(sized.outputPaths.back(), profile).fileCount, 2u);
}

// The size must be able to raise the profile's count (1 to 2, 2 to 4), lower it (4 to 3, 3 to 1)
// and leave it as it is; 4 is the most that the setup program reads.
INSTANTIATE_TEST_SUITE_P(Sizes, VolumeSizeChoosesTheCount,
                         ::testing::Values(SizedCase{1, 1, 1}, SizedCase{1, 2, 2},
                                           SizedCase{4, 3, 3}, SizedCase{2, 4, 4},
                                           SizedCase{3, 1, 1}));

TEST_F(PackTest, TheEffectiveProfileKeepsAFixedJoinedSize) {
  PackOptions options = Product({{"data.bin", 100}});
  InstallProfileRecord profile = ProfileFor(std::nullopt);
  // A value that cannot be this stream's size by chance of the packer's measuring: the result
  // shows whether the given number was kept or replaced.
  profile.ExpectedJoinedSize = 1234;
  options.profile = profile;
  options.keepExpectedJoinedSize = true;
  PackResult result;
  PackQuietly(options, &result);
  EXPECT_EQ(result.profile.ExpectedJoinedSize, 1234);
  EXPECT_EQ(result.profile.VolumeCount, profile.VolumeCount);
  EXPECT_EQ(result.profile.ProductName, profile.ProductName);
}

// The copy's profile carries the length of the longest carried name, for the destination
// page; a length that the given profile holds is replaced by the one measured.
TEST_F(PackTest, TheStampedProfileCarriesTheLongestNamesLength) {
  PackOptions options = Product({{"a.bin", 100}, {"A-LONGER-NAME.DAT", 100}, {"mid.txt", 10}});
  InstallProfileRecord profile = ProfileFor(std::nullopt);
  // Deliberately wrong. A-LONGER-NAME.DAT has 17 characters and stands between shorter names, so
  // taking the first, the last or the given value would each fail.
  profile.LongestFileName = 3;
  options.profile = profile;
  PackResult result;
  PackQuietly(options, &result);
  EXPECT_EQ(result.profile.LongestFileName, 17);
  pe::Bytes packed = ReadHostBytes(dir / "out/SETUP.EXE");
  // Cuts off the padding and the trailer, leaving just the program image to search for the
  // profile.
  packed.resize(*PeImageEnd(dir / "out/SETUP.EXE"));
  const std::optional<std::string> carried = CarriedProfileText(packed, "SETUP.EXE");
  ASSERT_TRUE(carried.has_value());
  EXPECT_NE(carried->find("\r\nLongestFileName = 17\r\n"), std::string::npos) << *carried;
  EXPECT_EQ(ParseProfile(*carried, "carried").LongestFileName, 17);
}

// The copy's profile says whether a carried name is other than plain ASCII, which the setup
// program must know before it reads the names; a value that the given profile holds is
// replaced by the one measured.
TEST_F(PackTest, TheStampedProfileSaysWhetherACarriedNameIsNotAscii) {
  // The given value is the opposite of the right one in both cases, so a value passed through
  // unmeasured fails. The name is split after \xDC because the following "be" would otherwise be
  // read as more hex digits.
  const struct {
    const char* name;
    std::int32_t nonAscii;
    std::int32_t given;
  } cases[] = {{"plain.txt", 0, 1},
               {"\xDC"
                "bersicht.txt",
                1, 0}};
  for (const auto& c : cases) {
    PackOptions options = Product({{"a.bin", 100}, {c.name, 10}});
    InstallProfileRecord profile = ProfileFor(std::nullopt);
    profile.NonAsciiFileNames = c.given;
    options.profile = profile;
    // Both rounds pack into the same output folder.
    options.force = true;
    PackResult result;
    PackQuietly(options, &result);
    EXPECT_EQ(result.profile.NonAsciiFileNames, c.nonAscii) << c.name;
    pe::Bytes packed = ReadHostBytes(dir / "out/SETUP.EXE");
    packed.resize(*PeImageEnd(dir / "out/SETUP.EXE"));
    const std::optional<std::string> carried = CarriedProfileText(packed, "SETUP.EXE");
    ASSERT_TRUE(carried.has_value());
    EXPECT_EQ(ParseProfile(*carried, "carried").NonAsciiFileNames, c.nonAscii) << *carried;
    // The key is written just when the value is 1; a plain ASCII product has no such line, and
    // reading its profile gives 0.
    EXPECT_EQ(carried->find("NonAsciiFileNames") != std::string::npos, c.nonAscii == 1);
  }
}

// The 80 bytes are the integrity block, 28 for the one file, 5 fixed ones and the padding.
TEST_F(PackTest, RefusesASetupThatCarriesATrailer) {
  PackOptions options = Product({{"data.bin", 100}});
  PackQuietly(options);
  PackOptions again = options;
  again.setupPath = dir / "out/SETUP.EXE";
  // ExpectRefused wants an empty folder, and "out" holds the first pack's files.
  again.outDir = dir / "out2";
  ExpectRefused(again, "80 bytes behind its program image, a trailer from an earlier pack");
}

TEST_F(PackTest, RefusesAnOutputFolderThatHoldsAnInput) {
  PackOptions options = Product({{"data.bin", 100}});
  // The inputs include a SETUP.EXE, the very name of the copy to be written. ExpectRefused cannot
  // be used, since this folder is not empty.
  options.outDir = dir / "in";
  EXPECT_THROW(Pack(options), PackError);
  // The refusal must come before even the temporary copy is created.
  EXPECT_FALSE(fs::exists(dir / "in/.SETUP.EXE.part"));
  try {
    Pack(options);
  } catch (const PackError& error) {
    EXPECT_NE(std::string(error.what()).find("holds the input"), std::string::npos);
  }
}

TEST_F(PackTest, RefusesAnOutputDirectoryThatIsAFile) {
  PackOptions options = Product({});
  // A file stands where the folder should be. ExpectRefused would try to list it as a folder, so
  // the message is checked by hand, and afterwards the file's bytes.
  options.outDir = dir.Write("out.txt", {1, 2, 3});
  try {
    Pack(options);
    ADD_FAILURE() << "packed into a file";
  } catch (const PackError& error) {
    EXPECT_NE(std::string(error.what()).find("out.txt is a file: give a folder"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(ReadHostBytes(options.outDir), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(PackTest, RefusesMissingInputs) {
  PackOptions options = Product({});
  options.filePaths.push_back(dir / "in/missing.dat");
  ExpectRefused(options, "missing.dat is not a file");
}

// The copy carries the joined size of the volumes made, unless the product keeps its own:
// then a joined size that differs is warned about.
TEST_F(PackTest, WarnsWhenAKeptJoinedSizeIsNotTheStreams) {
  // An uninstaller is carried, in whatever letter case, so that the first pack has nothing to warn
  // about.
  PackOptions options = Product({{"data.bin", 100}, {"UnInstal.Exe", 100}});
  EXPECT_EQ(PackQuietly(options), "");
  // Keeps the profile's 1100000, which is far from the size of this small product's stream; the
  // pack goes through with a warning.
  options.keepExpectedJoinedSize = true;
  options.force = true;
  PackResult result;
  std::string warnings = PackQuietly(options, &result);
  EXPECT_NE(warnings.find("ExpectedJoinedSize is 1100000"), std::string::npos) << warnings;
  EXPECT_EQ(result.profile.ExpectedJoinedSize, 1100000);
}

// The setup program registers UnInstal.Exe in the install folder: a product without one
// could not be removed from the Control Panel.
TEST_F(PackTest, WarnsWhenNoUninstallerIsCarried) {
  PackOptions options = Product({{"data.bin", 100}});
  const std::string warnings = PackQuietly(options);
  EXPECT_NE(warnings.find("no uninstaller is carried, but the setup program registers "
                          "UnInstal.Exe in the install folder as the product's uninstaller"),
            std::string::npos)
      << warnings;
  EXPECT_NE(warnings.find("give --uninstaller (Uninstaller = yes in a project's [Output])"),
            std::string::npos)
      << warnings;

  options.force = true;
  // The lower-case name shows that the product's own uninstaller is recognized in any letter case.
  options.filePaths.push_back(dir.Write("in/own/uninstal.exe", SampleData(100, 8)));
  EXPECT_EQ(PackQuietly(options), "") << "the product carries its own";
  // Takes the product's uninstaller out again, so that the one given by uninstallerPath must
  // silence the warning by itself.
  options.filePaths.pop_back();
  options.uninstallerPath = dir.Write("in/UnInstal.Exe", PeFile{}.Bytes());
  EXPECT_EQ(PackQuietly(options), "") << "the toolkit's is carried";
}

TEST_F(PackTest, RefusesASetupThatIsNoPeImage) {
  PackOptions options = Product({{"data.bin", 100}});
  // Replaces the image that Product wrote; options.setupPath still names this file.
  dir.Write("in/SETUP.EXE", SampleData(5000, 3));
  ExpectRefused(options, "SETUP.EXE is not a PE image, so the product cannot be stamped into it");
}

}  // namespace

namespace {

TEST_F(PackTest, RefusesASignedSetup) {
  PackOptions options = Product({{"data.bin", 100}});
  PeFile signedFile;
  // An entry for a certificate table is what marks the image as signed; its size, 0x100, is the
  // 256 bytes in the message.
  signedFile.certificates = 0x400;
  signedFile.certificatesSize = 0x100;
  dir.Write("in/SETUP.EXE", signedFile.Bytes());
  ExpectRefused(options,
                "SETUP.EXE is signed (a certificate table of 256 bytes ends it), and "
                "packing would break the signature: give the unsigned setup.exe that "
                "the build made, and sign the packed copy after packing");
}

TEST_F(PackTest, RefusesALogoItCannotShowLeavingNothing) {
  PackOptions options = Product({{"data.bin", 100}});
  options.logoPath = dir.Write("in/logo.bmp", SampleData(300, 4));
  ExpectRefused(options, "cannot use the logo " + *options.logoPath + ": not a bitmap (.bmp) file");
}

// Without a profile given, the one that the setup program carries is used: its volumes.
TEST_F(PackTest, TheSetupProgramsOwnProfileWithoutOne) {
  PackOptions options = Product({{"data.bin", 5000}});
  // Read in binary so that the line ends reach the stamped text unchanged.
  std::ifstream in(WriteProfile(dir, 2), std::ios::binary);
  StampInput carried;
  carried.profileText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  carried.productName = "Morvelane";
  // Stamps the two-volume profile into the setup program itself. The options name no profile, so
  // the count of 2 can come from nowhere else.
  dir.Write("in/SETUP.EXE", StampSetup(PeFile{}.Bytes(), "SETUP.EXE", carried));
  PackResult result;
  PackQuietly(options, &result);
  EXPECT_EQ(result.volumeSizes.size(), 2u);
  std::ifstream packed(dir / "out/SETUP.EXE", std::ios::binary);
  // The extra parentheses keep this from being read as the declaration of a function.
  pe::Bytes bytes((std::istreambuf_iterator<char>(packed)), std::istreambuf_iterator<char>());
  bytes.resize(*PeImageEnd(dir / "out/SETUP.EXE"));
  // The copy carries the effective profile, with the values filled in by the packer, not the text
  // that was stamped before.
  EXPECT_EQ(CarriedProfileText(bytes, "SETUP.EXE"), ProfileAsText(result.profile));
  EXPECT_EQ(result.profile.FirstVolumeName,
            ParseProfile(carried.profileText, "carried").FirstVolumeName);
}

struct VolumeSizeText {
  const char* text;
  std::uint64_t bytes;  // the bytes for files; 0: refused
  std::uint64_t unit;   // what each file is rounded up to
};

class VolumeSizeTexts : public ::testing::TestWithParam<VolumeSizeText> {};

// Floppy names are looked up, not multiplied: "1.44M" is 2847 clusters of 512 bytes, 1457664,
// whereas "1.5M" names no floppy and is 1.5 * 1048576 = 1572864 with a unit of 1. A zero, a
// fraction without a letter, and signs or spaces are refused.
TEST_P(VolumeSizeTexts, AreBytesMediaOrRefused) {
  const VolumeSizeText& c = GetParam();
  if (c.bytes == 0) {
    EXPECT_THROW(ParseVolumeSize(c.text, "VolumeSize"), cli::ToolError) << c.text;
  } else {
    const DiskSize disk = ParseVolumeSize(c.text, "VolumeSize");
    EXPECT_EQ(disk.capacity, c.bytes) << c.text;
    EXPECT_EQ(disk.unit, c.unit) << c.text;
  }
}

// A floppy disk holds its free clusters once formatted (as mformat makes them); a CD the
// sectors of its ISO 9660 image less the image's own; a count of bytes its bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, VolumeSizeTexts,
    ::testing::Values(VolumeSizeText{"1", 1, 1}, VolumeSizeText{"1457664", 1457664, 1},
                      VolumeSizeText{"1.44M", 1457664, 512}, VolumeSizeText{"1.44m", 1457664, 512},
                      VolumeSizeText{"2.88M", 2931712, 1024}, VolumeSizeText{"1.2M", 1213952, 512},
                      VolumeSizeText{"720K", 730112, 1024}, VolumeSizeText{"650M", 681574400, 1},
                      VolumeSizeText{"700M", 734003200, 1}, VolumeSizeText{"64K", 65536, 1},
                      VolumeSizeText{"CD650", (333000 - kCdOverheadSectors) * 2048, 2048},
                      VolumeSizeText{"cd700", (360000 - kCdOverheadSectors) * 2048, 2048},
                      VolumeSizeText{"1.5M", 1572864, 1}, VolumeSizeText{"0", 0, 0},
                      VolumeSizeText{"0K", 0, 0}, VolumeSizeText{"", 0, 0},
                      VolumeSizeText{"M", 0, 0}, VolumeSizeText{"1.5", 0, 0},
                      VolumeSizeText{"1.M", 0, 0}, VolumeSizeText{"-5M", 0, 0},
                      VolumeSizeText{"12q", 0, 0}, VolumeSizeText{"1 44M", 0, 0},
                      VolumeSizeText{"CD", 0, 0}, VolumeSizeText{"1.44.1M", 0, 0}));

}  // namespace
