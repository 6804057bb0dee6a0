// Volumes made for a named disk, put on such disks as a packager puts them: each floppy is
// formatted afresh with mformat and takes its files with mcopy (disk 1 the setup copy and the
// room kept for its signature as well), and a CD's files go into an ISO 9660 image with
// Joliet names made by xorriso, whose own structures must fit the room kept for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/tools/pack/pack_fixture.h"
#include "tools/pack/cli.h"
#include "tools/pack/disk_size.h"

namespace fs = std::filesystem;

namespace {

// Runs a shell command quietly; true when it exits with 0.
bool Succeeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Bytes that do not compress: the stream is as large as the product.
std::vector<std::uint8_t> NoiseData(std::size_t size, std::uint32_t seed) {
  std::vector<std::uint8_t> data(size);
  std::uint32_t state = seed * 2654435761u + 7;
  for (std::uint8_t& byte : data) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return data;
}

struct FloppyCase {
  const char* name;         // the VolumeSize
  int formatKilobytes;      // mformat -f
  std::uint64_t freeBytes;  // what mformat's fresh disk holds, as mdir reports it
  std::size_t productBytes;
  int disks;  // the fewest that hold the product
};

class FloppyDisks : public PackTest, public ::testing::WithParamInterface<FloppyCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Succeeds("command -v mformat && command -v mcopy"))
        << "mtools is missing: run scripts/install-deps.sh";
  }

  // A fresh image of the case's kind holding files; false when mcopy fails ("Disk full").
  bool FitOnFreshDisk(const std::vector<std::string>& files, int disk) {
    const std::string image = dir / ("disk" + std::to_string(disk) + ".img");
    if (!Succeeds("mformat -C -f " + std::to_string(GetParam().formatKilobytes) + " -i " + image +
                  " ::"))
      return false;
    std::string command = "mcopy -i " + image;
    for (const std::string& file : files) command += " '" + file + "'";
    return Succeeds(command + " ::/");
  }
};

TEST_P(FloppyDisks, EachVolumeFitsAFreshlyFormattedDisk) {
  const FloppyCase& c = GetParam();
  PackOptions options = Product({});
  dir.Write("in/main.exe", NoiseData(c.productBytes, 3));
  options.volumeSize = ParseVolumeSize(c.name, "VolumeSize");
  options.disk1Reserve = 40000;  // the room a signature takes
  PackResult result;
  PackQuietly(options, &result);
  ASSERT_EQ(result.volumeSizes.size(), static_cast<std::size_t>(c.disks));

  const std::string setup = result.outputPaths.back();
  const std::string signature = dir.Write("signature.bin", NoiseData(options.disk1Reserve, 9));
  EXPECT_TRUE(FitOnFreshDisk({setup, signature, result.outputPaths[0]}, 1)) << "disk 1";
  for (int disk = 2; disk <= c.disks; ++disk)
    EXPECT_TRUE(FitOnFreshDisk({result.outputPaths[disk - 1]}, disk)) << "disk " << disk;

  // One disk fewer could not hold the stream and the setup program together.
  const std::uint64_t onDisk1 = fs::file_size(setup) + options.disk1Reserve;
  EXPECT_GT(result.streamSize + onDisk1, c.freeBytes * static_cast<std::uint64_t>(c.disks - 1));
}

TEST_P(FloppyDisks, AVolumeOfTheDisksNominalSizeDoesNotFit) {
  // What the size meant before: the disk's bytes, not its free clusters.
  const FloppyCase& c = GetParam();
  const std::string volume = dir.Write("nominal.001", NoiseData(c.formatKilobytes * 1024u, 5));
  EXPECT_FALSE(FitOnFreshDisk({volume}, 1));
  const std::string fits = dir.Write("fits.001", NoiseData(c.freeBytes, 5));
  EXPECT_TRUE(FitOnFreshDisk({fits}, 2));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FloppyDisks,
                         ::testing::Values(FloppyCase{"720K", 720, 730112, 1500000, 3},
                                           FloppyCase{"1.2M", 1200, 1213952, 1300000, 2},
                                           FloppyCase{"1.44M", 1440, 1457664, 3000000, 3},
                                           FloppyCase{"2.88M", 2880, 2931712, 2000000, 1}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '.') ch = '_';
                           return "Floppy" + name;
                         });

TEST_F(PackTest, ACdImageOfTheVolumesKeepsWithinTheRoomForItsStructures) {
  ASSERT_TRUE(Succeeds("command -v xorriso")) << "xorriso is missing: run scripts/install-deps.sh";
  PackOptions options = Product({{"help.hlp", 30000}});
  dir.Write("in/main.exe", NoiseData(3000000, 4));
  options.volumeSize = ParseVolumeSize("CD650", "VolumeSize");
  PackResult result;
  PackQuietly(options, &result);
  ASSERT_EQ(result.volumeSizes.size(), 1u);

  const std::string image = dir / "cd.iso";
  ASSERT_TRUE(Succeeds("xorriso -outdev " + image + " -joliet on -volid TEST -map " +
                       options.outDir + " /"));
  std::uint64_t fileSectors = 0;
  for (const std::string& file : result.outputPaths)
    fileSectors += (fs::file_size(file) + 2047) / 2048;
  const std::uint64_t imageSectors = fs::file_size(image) / 2048;
  EXPECT_LE(imageSectors - fileSectors, kCdOverheadSectors);
  EXPECT_EQ(options.volumeSize->capacity, (333000 - kCdOverheadSectors) * 2048);
}

TEST(VolumesForDisks, EqualPartsUnlessDisk1IsTooFull) {
  const DiskSize disk("1.44M", 2847 * 512, 512);
  const auto setupOf = [](std::uint64_t bytes) { return [bytes](int) { return bytes; }; };
  // Both parts fit beside a small setup program: equal halves.
  EXPECT_EQ(VolumesForDisks(2000000, disk, 4, setupOf(1000)),
            (std::vector<std::uint64_t>{1000000, 1000000}));
  // A setup program of 1,000,000 bytes (1,954 clusters) leaves 893 clusters beside it; the
  // other two disks share the rest.
  EXPECT_EQ(VolumesForDisks(2000000, disk, 4, setupOf(1000000)),
            (std::vector<std::uint64_t>{893 * 512, 771392, 771392}));
  // Whole clusters: a setup program one byte over a cluster takes two.
  EXPECT_EQ(VolumesForDisks(2846 * 512, disk, 4, setupOf(513)).size(), 2u);
  EXPECT_EQ(VolumesForDisks(2845 * 512, disk, 4, setupOf(513)).size(), 1u);
  // The setup program's size may grow with the count of volumes it lists.
  EXPECT_EQ(
      VolumesForDisks(2846 * 512, disk, 4, [](int count) { return count == 1 ? 512 : 513; }).size(),
      1u);
}

TEST(VolumesForDisks, RefusesWhatNoFourDisksHold) {
  const DiskSize disk("720K", 713 * 1024, 1024);
  try {
    VolumesForDisks(3000000, disk, 4, [](int) { return 100000; });
    ADD_FAILURE() << "packed";
  } catch (const cli::ToolError& error) {
    EXPECT_STREQ(error.what(),
                 "the stream of 3000000 bytes needs 5 volumes of at most 720K (730112 bytes for "
                 "files), but the setup program reads at most 4: give a volume size of at least "
                 "775000 bytes (disk 1 holds the setup program's 100000 bytes as well)");
  }
  try {
    VolumesForDisks(1000, disk, 4, [](int) { return 730112; });
    ADD_FAILURE() << "packed";
  } catch (const cli::ToolError& error) {
    EXPECT_STREQ(error.what(),
                 "the setup copy (730112 bytes on disk 1, with any room kept for a signature) "
                 "leaves no room for volume 1 on a disk of 720K (730112 bytes for files): give a "
                 "larger volume size");
  }
}

}  // namespace
