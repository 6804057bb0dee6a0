#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/tools/pack/pack_fixture.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/unpack.h"

namespace {

namespace fs = std::filesystem;

class VerifyTest : public PackTest {
 protected:
  void SetUp() override {
    PackOptions options = Product({{"MORVELANE.HLP", 54003}, {"Uninstal.exe", 40000}});
    options.ProfilePath = WriteProfile(dir, 2);
    options.Force = true;  // each case packs afresh over the last one's damage
    profile = ProfileFor(options.ProfilePath);
    PackQuietly(options);
  }
  std::string Setup() const { return dir / "out/SETUP.EXE"; }
  std::string Volume(int number) const {
    return dir / ("out/" + VolumeName(profile.FirstVolumeName, number));
  }

  InstallProfileRecord profile;
};

// Rewrites the file at path through change.
void Change(const std::string& path,
            const std::function<void(std::vector<std::uint8_t>&)>& change) {
  std::vector<std::uint8_t> bytes = ReadHostBytes(path);
  change(bytes);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

TEST_F(VerifyTest, SoundSetupPasses) {
  CheckedSetup checked = VerifySetup(Setup(), profile);
  EXPECT_EQ(checked.FileCount, 2u);
  EXPECT_EQ(checked.VolumeCount, 2);
  EXPECT_EQ(checked.StreamSize, fs::file_size(Volume(1)) + fs::file_size(Volume(2)));
}

TEST_F(VerifyTest, CatchesDamagedVolumesAndTrailers) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    std::string message;
  };
  const Case cases[] = {
      {"a truncated volume", [&] { Change(Volume(2), [](auto& b) { b.resize(b.size() - 10); }); },
       "the stream is truncated"},
      {"an extended volume",
       [&] { Change(Volume(2), [](auto& b) { b.insert(b.end(), 100, 0x55); }); },
       "followed by stray data"},
      // The stream has no checksum: a flipped bit can turn one literal into another of the
      // same code length and go unseen. A damaged stretch throws the decoder off its codes for
      // good, which the stream's length then shows.
      {"a corrupted volume",
       [&] {
         Change(Volume(1), [](auto& b) {
           std::fill(b.begin() + b.size() / 4, b.begin() + b.size() / 2, std::uint8_t{0xA5});
         });
       },
       "the stream"},
      {"a missing volume", [&] { fs::remove(Volume(2)); }, "is missing"},
      {"an Offset out of order",
       [&] { Change(Setup(), [](auto& b) { b[b.size() - 5 - 28 + 20] ^= 1; }); },
       "the trailer is not sound"},
      {"a name with a path",
       [&] { Change(Setup(), [](auto& b) { b[b.size() - 5 - 28 + 3] = '\\'; }); },
       "holds a path"},
      {"a byte behind the trailer",
       [&] { Change(Setup(), [](auto& b) { b.push_back(0); }); }, ""},
  };
  for (const Case& c : cases) {
    SetUp();  // a fresh pack for each damage
    c.damage();
    try {
      VerifySetup(Setup(), profile);
      ADD_FAILURE() << c.what << " passed";
    } catch (const PackError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.what << ": " << error.what();
    }
    // Extracting makes the same checks and leaves nothing behind.
    EXPECT_THROW(ExtractSetup(Setup(), dir / "extracted", profile), PackError) << c.what;
    if (fs::exists(dir / "extracted")) {
      for (const auto& entry : fs::recursive_directory_iterator(dir / "extracted")) {
        if (entry.is_regular_file()) ADD_FAILURE() << c.what << " left " << entry.path();
      }
    }
  }
}

}  // namespace
