// Packed setup programs signed after packing with osslsigncode, under a certificate that
// openssl makes for the test: the signature covers the trailer and verifies, and list, verify
// and extract read the trailer in front of the certificate table. A stub that is signed
// already is refused by pack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/tools/pack/pack_fixture.h"
#include "tools/pack/listing.h"
#include "tools/pack/packed_setup.h"
#include "tools/pack/unpack.h"

namespace fs = std::filesystem;

namespace {

// Runs a shell command quietly; true when it exits with 0.
bool Succeeds(const std::string& command) {
  // A tool that is not installed also gives a status other than 0 and so reads as false. The
  // command goes to the shell as it stands, so the paths in it must be ones that need no quoting.
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Makes a fresh key and certificate for each test, which Sign and SignatureVerifies then share
// through the test folder. When SetUp fails its assertion, the test body does not run.
class SignedSetupTest : public PackTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        Succeeds("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Tester"
                 " -keyout " +
                 dir / "key.pem" + " -out " + dir / "cert.pem"))
        << "openssl cannot make the test certificate";
  }
  // Signs `in` into `out`.
  void Sign(const std::string& in, const std::string& out) {
    // A failed assertion ends only this function, and the calling test goes on. The folder of
    // `out` must exist before the call.
    ASSERT_TRUE(Succeeds("osslsigncode sign -certs " + dir / "cert.pem" + " -key " +
                         dir / "key.pem" + " -in " + in + " -out " + out))
        << "osslsigncode cannot sign " << in;
  }
  bool SignatureVerifies(const std::string& path) {
    // The certificate is self-signed, so it serves as its own authority in -CAfile.
    return Succeeds("osslsigncode verify -CAfile " + dir / "cert.pem" + " -in " + path);
  }
};

// A product to pack: the size of its main program in bytes, the names and sizes of its other
// files, and the number of volumes.
struct SignedCase {
  std::size_t mainSize;
  std::vector<std::pair<std::string, std::size_t>> files;
  int volumeCount;
};

class SignedAfterPacking : public SignedSetupTest,
                           public ::testing::WithParamInterface<SignedCase> {};

TEST_P(SignedAfterPacking, VerifiesAndReadsAsBeforeSigning) {
  PackOptions options = Product(GetParam().files, GetParam().mainSize);
  options.profilePath = WriteProfile(dir, GetParam().volumeCount);
  PackQuietly(options);
  const InstallProfileRecord profile = ProfileFor(options.profilePath);
  const std::string packed = dir / "out/SETUP.EXE";
  EXPECT_EQ(fs::file_size(packed) % 8, 0u) << "the signing tool pads nothing";
  const std::string signedSetup = dir / "signed/SETUP.EXE";
  fs::create_directories(dir / "signed");
  Sign(packed, signedSetup);
  for (const auto& entry : fs::directory_iterator(dir / "out"))
    if (entry.path().filename() != "SETUP.EXE")
      fs::copy_file(entry.path(), dir / "signed" / entry.path().filename());

  EXPECT_TRUE(SignatureVerifies(signedSetup));
  const PackedSetup before = ReadPackedSetup(packed);
  const PackedSetup after = ReadPackedSetup(signedSetup);
  ASSERT_TRUE(after.signature.has_value());
  EXPECT_FALSE(before.signature.has_value());
  EXPECT_EQ(after.trailerEnd, fs::file_size(packed)) << "the table follows the trailer at once";
  EXPECT_EQ(after.signature->position + after.signature->Size, after.fileSize);
  EXPECT_EQ(after.records.size(), before.records.size());
  EXPECT_EQ(after.tail.UnpackedSize, before.tail.UnpackedSize);
  EXPECT_TRUE(after.integrity.has_value());
  EXPECT_EQ(TrailerProblem(after, profile), "");

  std::ostringstream listing, unsignedListing;
  ListSetup(signedSetup, listing);
  ListSetup(packed, unsignedListing);
  for (const auto& [name, size] : GetParam().files)
    EXPECT_NE(listing.str().find(name), std::string::npos) << listing.str();
  // The same listing, the file's name aside, and a line for the signature.
  std::string expected = unsignedListing.str();
  expected.replace(0, packed.size(), signedSetup);
  expected += "signed: a certificate table of " + std::to_string(after.signature->Size) +
              " bytes follows the trailer\n";
  EXPECT_EQ(listing.str(), expected);
  EXPECT_EQ(VerifySetup(signedSetup, profile).fileCount, GetParam().files.size());
  ExtractSetup(signedSetup, dir / "extracted", profile);
  EXPECT_EQ(ReadHostBytes(dir / ("extracted/" + profile.MainExeName)),
            ReadHostBytes(options.mainPath));
}

// The odd sizes 5001, 7 and 1 check that the packed file still ends on a multiple of 8. The last
// product is the smallest, a main program of one byte and no other files.
INSTANTIATE_TEST_SUITE_P(Products, SignedAfterPacking,
                         ::testing::Values(SignedCase{30000, {{"data.bin", 100}}, 1},
                                           SignedCase{5001, {{"a.dll", 7}, {"b.hlp", 3000}}, 3},
                                           SignedCase{1, {}, 1}));

TEST_F(SignedSetupTest, AnUnsignedSetupReadsWithoutASignature) {
  PackOptions options = Product({{"data.bin", 100}});
  PackQuietly(options);
  const PackedSetup setup = ReadPackedSetup(dir / "out/SETUP.EXE");
  EXPECT_FALSE(setup.signature.has_value());
  EXPECT_EQ(setup.trailerEnd, setup.fileSize);
}

TEST_F(SignedSetupTest, TrailerBytesBehindTheSignatureAreNotTakenForSound) {
  PackOptions options = Product({{"data.bin", 100}});
  PackQuietly(options);
  const std::string signedSetup = dir / "signed.exe";
  Sign(dir / "out/SETUP.EXE", signedSetup);
  std::vector<std::uint8_t> bytes = ReadHostBytes(signedSetup);
  bytes.push_back(0);  // a byte behind the table: it no longer ends the file
  dir.Write("appended.exe", bytes);
  const PackedSetup setup = ReadPackedSetup(dir / "appended.exe");
  EXPECT_FALSE(setup.signature.has_value());
  EXPECT_NE(TrailerProblem(setup, ProfileFor(std::nullopt)), "");
}

TEST_F(SignedSetupTest, PackRefusesASignedStub) {
  PackOptions options = Product({{"data.bin", 100}});
  PeFile stub;
  stub.certificates = 0x400;
  stub.certificatesSize = 0x48;
  options.setupPath = dir.Write("in/SETUP.EXE", stub.Bytes());
  try {
    Pack(options);
    ADD_FAILURE() << "a signed stub was packed";
  } catch (const PackError& error) {
    EXPECT_NE(std::string(error.what())
                  .find("is signed (a certificate table of 72 bytes ends it), and packing would "
                        "break the signature: give the unsigned setup.exe that the build made, "
                        "and sign the packed copy after packing"),
              std::string::npos)
        << error.what();
  }
  EXPECT_FALSE(fs::exists(options.outDir));
}

TEST_F(SignedSetupTest, PackRefusesAStubSignedByTheTool) {
  PackOptions options = Product({{"data.bin", 100}});
  Sign(options.setupPath, dir / "in/SIGNED.EXE");
  options.setupPath = dir / "in/SIGNED.EXE";
  EXPECT_THROW(Pack(options), PackError);
  EXPECT_FALSE(fs::exists(options.outDir));
}

}  // namespace
