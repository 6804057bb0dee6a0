/*
 * Packs a small two-volume setup program, damages it on disk and checks that VerifySetup accepts
 * the sound one and refuses the damaged ones with a message naming the fault. SetUp makes the
 * pack, Change rewrites one of its files in place, and the verifier then reads the result back
 * from disk. Damages must not pile up, so the table-driven tests call SetUp again before each
 * case. Where a table of damages is used, ExtractSetup must refuse the same files too. The numbers
 * in the expected messages follow from the product packed in SetUp, so changing its files or sizes
 * means changing those texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/payload/raw_trailer.h"
#include "tests/support/damaged_volumes.h"
#include "tests/tools/pack/pack_fixture.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/unpack.h"

namespace {

namespace fs = std::filesystem;

class VerifyTest : public PackTest {
 protected:
  void SetUp() override {
    // These sizes set the trailer the later tests expect: the first file ends at 30000 + 54003 =
    // 84003 and the second at 84003 + 40000 = 124003.
    PackOptions options = Product({{"MORVELANE.HLP", 54003}, {"Uninstal.exe", 40000}});
    options.profilePath = WriteProfile(dir, 2);
    options.force = true;  // each case packs afresh over the last one's damage
    // Must be set before Volume is called, which takes the volume names from it.
    profile = ProfileFor(options.profilePath);
    PackQuietly(options);
  }
  // The path turns into a std::string implicitly, which std::filesystem offers where its native
  // characters are char, as on Linux.
  std::string Setup() const { return dir / "out/SETUP.EXE"; }
  std::string Volume(int number) const {
    return dir / ("out/" + VolumeName(profile.FirstVolumeName, number));
  }

  InstallProfileRecord profile;
};

// Rewrites the file at path through change.
void Change(const std::string& path,
            const std::function<void(std::vector<std::uint8_t>&)>& change) {
  // The whole file must be in memory before the stream below opens it, since trunc empties it at
  // once.
  std::vector<std::uint8_t> bytes = ReadHostBytes(path);
  change(bytes);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement, and
  // a verify that follows sees every byte written.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

TEST_F(VerifyTest, SoundSetupPasses) {
  CheckedSetup checked = VerifySetup(Setup(), profile);
  // The main program, which fills the container from offset 0, is not counted among the files.
  EXPECT_EQ(checked.fileCount, 2u);
  EXPECT_EQ(checked.VolumeCount, 2);
  // The volumes hold nothing but the stream, so its size is the sum of theirs.
  EXPECT_EQ(checked.streamSize, fs::file_size(Volume(1)) + fs::file_size(Volume(2)));
  EXPECT_TRUE(checked.volumesChecked);
}

// One row of a damage table: a label for failure output, the change to make to a fresh pack, and a
// piece of text that verify's message must contain.
struct Case {
  const char* what;
  std::function<void()> damage;
  std::string message;
};

class VerifyCases : public VerifyTest {
 protected:
  // Damages a fresh pack (prepare makes it ready first) and gives verify's message; extract
  // must fail too and leave nothing behind.
  std::string Refusal(const std::string& what, const std::function<void()>& damage,
                      const std::function<void()>& prepare = {}) {
    // The framework has already run SetUp once for the test; this further call replaces files that
    // an earlier case damaged or removed.
    SetUp();
    if (prepare) prepare();
    damage();
    std::string message;
    try {
      VerifySetup(Setup(), profile);
      // Not fatal: the extraction check below still runs, and the message returned is empty.
      ADD_FAILURE() << what << " passed";
    } catch (const PackError& error) {
      message = error.what();
    }
    EXPECT_THROW(ExtractSetup(Setup(), dir / "extracted", profile), PackError) << what;
    // The iterator throws on a folder that does not exist, and extraction may fail before making
    // one. Empty folders are tolerated here; a regular file left behind is not.
    if (fs::exists(dir / "extracted")) {
      for (const auto& entry : fs::recursive_directory_iterator(dir / "extracted")) {
        if (entry.is_regular_file()) ADD_FAILURE() << what << " left " << entry.path();
      }
    }
    return message;
  }

  void ExpectRefused(const std::vector<Case>& cases, const std::function<void()>& prepare = {}) {
    for (const Case& c : cases) {
      std::string message = Refusal(c.what, c.damage, prepare);
      EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
  }
};

// The damages of the shared table, on each volume: the integrity block's record of the
// volume refuses them before anything is decoded, naming the volume and how it differs.
TEST_F(VerifyCases, RefusesEveryDamagedVolumeByItsRecord) {
  for (int number = 1; number <= 2; ++number) {
    for (const test_support::VolumeDamage& damage : test_support::kVolumeDamages) {
      const std::string volume = VolumeName(profile.FirstVolumeName, number);
      const std::string message =
          Refusal(damage.what, [&] { Change(Volume(number), damage.apply); });
      // A damage that keeps the length can show only in the checksum; any other is reported by
      // length, as in "Morvelane.002 is 14101 bytes long".
      const std::string differs = damage.keepsLength ? " has the CRC-32 " : " is ";
      EXPECT_NE(message.find(volume + differs), std::string::npos)
          << volume << " " << damage.what << ": " << message;
      if (!damage.keepsLength) {
        EXPECT_NE(message.find(" bytes long, but the integrity block records "), std::string::npos)
            << volume << " " << damage.what << ": " << message;
      }
      EXPECT_NE(message.find(": it is damaged or is not the right volume"), std::string::npos)
          << volume << " " << damage.what << ": " << message;
    }
  }
}

// A setup program packed before the integrity block (its file without one) is checked by its
// stream alone, as before.
TEST_F(VerifyCases, WithoutTheBlockTheStreamIsStillChecked) {
  auto withoutBlock = [&] {
    Change(Setup(), [](auto& b) { b = test_support::WithoutIntegrityBlock(b); });
  };
  // Stripped directly for the passing check here, and handed to ExpectRefused as prepare below,
  // because each case packs afresh and so gets the block back.
  withoutBlock();
  CheckedSetup checked = VerifySetup(Setup(), profile);
  EXPECT_FALSE(checked.volumesChecked);
  EXPECT_EQ(checked.fileCount, 2u);
  ExpectRefused(
      {{"a truncated volume", [&] { Change(Volume(2), [](auto& b) { b.resize(b.size() - 10); }); },
        "the stream is truncated"},
       {"an extended volume",
        [&] { Change(Volume(2), [](auto& b) { b.insert(b.end(), 100, 0x55); }); },
        "followed by stray data"},
       // Without a CRC a flipped bit can turn one literal into another of the same code
       // length and go unseen. A damaged stretch throws the decoder off its codes for good,
       // which the stream's length then shows.
       {"a corrupted volume",
        [&] {
          // Overwrites the second quarter of the volume and leaves its length alone, so a length
          // check could not notice.
          Change(Volume(1), [](auto& b) {
            std::fill(b.begin() + b.size() / 4, b.begin() + b.size() / 2, std::uint8_t{0xA5});
          });
        },
        "the stream"}},
      withoutBlock);
}

TEST_F(VerifyCases, CatchesDamagedVolumesAndTrailers) {
  // The volume damages repeat those of the test without the block, but here the block's record
  // answers instead of the decoder. Volume 2 is 14111 bytes as packed, so cutting 10 gives 14101
  // and adding 100 gives 14211; a change in the packed bytes can move these numbers.
  const std::vector<Case> cases = {
      {"a truncated volume", [&] { Change(Volume(2), [](auto& b) { b.resize(b.size() - 10); }); },
       "Morvelane.002 is 14101 bytes long, but the integrity block records 14111"},
      {"an extended volume",
       [&] { Change(Volume(2), [](auto& b) { b.insert(b.end(), 100, 0x55); }); },
       "Morvelane.002 is 14211 bytes long, but the integrity block records 14111"},
      {"a corrupted volume",
       [&] {
         Change(Volume(1), [](auto& b) {
           std::fill(b.begin() + b.size() / 4, b.begin() + b.size() / 2, std::uint8_t{0xA5});
         });
       },
       "it is damaged or is not the right volume"},
      {"a missing volume", [&] { fs::remove(Volume(2)); }, "is missing"},
      {"an Offset out of order",
       [&] { Change(Setup(), [](auto& b) { b[b.size() - 5 - 28 + 20] ^= 1; }); },
       "the trailer is not sound"},
      {"a name with a path",
       [&] { Change(Setup(), [](auto& b) { b[b.size() - 5 - 28 + 3] = '\\'; }); }, "holds a path"},
      {"a byte behind the trailer", [&] { Change(Setup(), [](auto& b) { b.push_back(0); }); }, ""},
      {"a damaged integrity block",
       [&] { Change(Setup(), [](auto& b) { b[b.size() - 5 - 2 * 28 - 28 - 10] ^= 1; }); },
       "the integrity block is damaged: its CRC-32 does not match its contents"},
      {"an UnpackedSize of 2^31 - 1, the last file grown to match",
       [&] {
         // Keeps the trailer consistent so that the refusal has to come from decoding. With the
         // last file at 84003, its size becomes 2147483647 - 84003 = 2147399644, and the two add
         // up to exactly INT32_MAX without overflowing.
         Change(Setup(), [](auto& b) {
           // The trailer ends in 5 bytes, the last four being the unpacked size, and the 28-byte
           // records stand right before them. Within a record the offset is at 20 and the size at
           // 24.
           const std::size_t last = b.size() - 5 - 28;
           const std::int32_t offset = trailer::DecodeInt32(&b[last + 20]);
           trailer::EncodeInt32(INT32_MAX - offset, &b[last + 24]);
           trailer::EncodeInt32(INT32_MAX, &b[b.size() - 4]);
         });
       },
       "decoding read past the end of the volumes'"},
  };
  ExpectRefused(cases);
}

TEST_F(VerifyTest, RefusesAProfileWithAnotherNumberOfVolumes) {
  // A copy with one field changed; the files on disk stay sound, so the profile alone causes the
  // refusal.
  InstallProfileRecord other = profile;
  other.VolumeCount = 1;
  try {
    VerifySetup(Setup(), other);
    ADD_FAILURE() << "verified with the wrong volume count";
  } catch (const PackError& error) {
    EXPECT_NE(std::string(error.what())
                  .find("the integrity block records 2 volumes, but the profile's VolumeCount "
                        "is 1: give the profile the setup program was packed with"),
              std::string::npos)
        << error.what();
  }
}

// The record `number` (1 or 2) of a trailer with two records, rewritten as given.
void PutRecord(const std::string& setup, int number, const trailer::RecordBytes& record) {
  // Counts back from the end: record 1 starts 5 + 56 = 61 bytes before it and record 2 starts 33
  // before it. The copy overwrites in place, so the file keeps its length.
  Change(setup, [&](auto& b) {
    std::copy(record.begin(), record.end(), b.end() - 5 - 28 * (3 - number));
  });
}

// Each rule that the setup program applies to a trailer, broken in a packed setup: verify
// names the rule and the record, and extract refuses alike. The sound trailer holds
// MORVELANE.HLP at 30000 (54003 bytes) and Uninstal.exe at 84003 (40000 bytes), to 124003.
TEST_F(VerifyTest, SaysWhichRuleATrailerBreaks) {
  // Hides the outer Case within this test; the rule serves as both the expected text and the
  // label.
  struct Case {
    std::function<void()> damage;
    std::string rule;
  };
  // The numbers are chosen so that the intended rule is the one reported. An overlapping record at
  // 84002 has size 40001 and so still ends at 124003, and the one at 84004 with size 39999 ends
  // there too, leaving just a one-byte gap. An offset of INT32_MAX must be refused by its start,
  // as adding 40000 would not fit in 32 bits.
  const Case cases[] = {
      {[&] { PutRecord(Setup(), 2, Raw(7, "NUL.EXE", 84003, 40000)); },
       "record 2 of 2: the name \"NUL.EXE\" is a device on Windows"},
      {[&] { PutRecord(Setup(), 2, Raw(13, "Uninstal.exe.", 84003, 40000)); },
       "record 2 of 2: the name \"Uninstal.exe.\" ends in a dot, which Windows drops"},
      {[&] { PutRecord(Setup(), 2, Raw(13, "MORVELANE.hlp", 84003, 40000)); },
       "record 2 of 2: the name \"MORVELANE.hlp\" is already taken by record 1, "
       "\"MORVELANE.HLP\" (letter case does not count on Windows)"},
      {[&] { PutRecord(Setup(), 2, Raw(13, "Morvelane.Exe", 84003, 40000)); },
       "record 2 of 2: the name \"Morvelane.Exe\" is already taken by the main program"},
      {[&] { PutRecord(Setup(), 2, Raw(13, "Morvelane._QL", 84003, 40000)); },
       "record 2 of 2: the name \"Morvelane._QL\" is already taken by the joined archive"},
      {[&] { PutRecord(Setup(), 1, Raw(13, "MORVELANE.HLP", 0, 84003)); },
       "record 1 of 2: \"MORVELANE.HLP\" (offset 0, size 84003) starts at 0, where the main "
       "program must stand"},
      {[&] { PutRecord(Setup(), 2, Raw(12, "Uninstal.exe", 29999, 40000)); },
       "record 2 of 2: \"Uninstal.exe\" (offset 29999, size 40000) starts before the entry "
       "ahead of it, \"MORVELANE.HLP\" (offset 30000, size 54003): the entries are out of order"},
      {[&] { PutRecord(Setup(), 2, Raw(12, "Uninstal.exe", 84002, 40001)); },
       "record 2 of 2: \"Uninstal.exe\" (offset 84002, size 40001) starts inside the entry "
       "ahead of it, \"MORVELANE.HLP\" (offset 30000, size 54003), which ends at 84003: the "
       "entries overlap"},
      {[&] { PutRecord(Setup(), 2, Raw(12, "Uninstal.exe", INT32_MAX, 40000)); },
       "record 2 of 2: \"Uninstal.exe\" (offset 2147483647, size 40000) starts beyond the end "
       "of the container (the unpacked size 124003)"},
      {[&] { PutRecord(Setup(), 2, Raw(12, "Uninstal.exe", 84003, 40001)); },
       "record 2 of 2: \"Uninstal.exe\" (offset 84003, size 40001) ends at 124004, beyond the "
       "end of the container (the unpacked size 124003)"},
      {[&] { Change(Setup(), [](auto& b) { trailer::EncodeInt32(-1, &b[b.size() - 4]); }); },
       "the unpacked size -1 is negative"},
      // Sound for the setup program, but not as setup-pack writes it.
      {[&] { PutRecord(Setup(), 2, Raw(12, "Uninstal.exe", 84004, 39999)); },
       "record 2 of 2: \"Uninstal.exe\" starts at 84004 instead of at the end of the file "
       "before it, 84003"},
      {[&] { Change(Setup(), [](auto& b) { trailer::EncodeInt32(124004, &b[b.size() - 4]); }); },
       "the unpacked size 124004 is not the end of the last file, 124003"},
  };
  for (const Case& c : cases) {
    SetUp();
    c.damage();
    try {
      VerifySetup(Setup(), profile);
      ADD_FAILURE() << c.rule << ": passed";
    } catch (const PackError& error) {
      // The rule must follow directly after the path and the fixed prefix, so a message that names
      // another rule first does not match.
      EXPECT_NE(std::string(error.what()).find(Setup() + ": the trailer is not sound: " + c.rule),
                std::string::npos)
          << error.what();
    }
    EXPECT_THROW(ExtractSetup(Setup(), dir / "extracted", profile), PackError) << c.rule;
    // Stricter than Refusal: a bad trailer must be refused before even the destination folder is
    // made.
    EXPECT_FALSE(fs::exists(dir / "extracted")) << c.rule;
  }
}

}  // namespace
